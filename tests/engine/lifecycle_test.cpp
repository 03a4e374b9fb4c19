#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

using namespace kv;

namespace {
std::vector<std::string> calls;

struct Recorder : Component {
    KV_COMPONENT(Recorder)
public:
    void Awake() override { calls.push_back(gameObject()->name + ".Awake"); }
    void OnEnable() override { calls.push_back(gameObject()->name + ".OnEnable"); }
    void Start() override { calls.push_back(gameObject()->name + ".Start"); }
    void Update() override { calls.push_back(gameObject()->name + ".Update"); }
};
}  // namespace

TEST(Lifecycle, SmokeOrder)
{
    calls.clear();
    GameObject::Create("a")->AddComponent<Recorder>();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    Engine::Get().Tick(0.01f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update"}));
}
