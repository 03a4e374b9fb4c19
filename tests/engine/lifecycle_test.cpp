#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

using namespace kv;

namespace {
struct Recorder : Component {
    KV_COMPONENT(Recorder)
public:
    // Given at construction: Awake runs inside AddComponent, before any field could be set.
    explicit Recorder(std::vector<std::string>* c) : calls(c) {}
    std::vector<std::string>* calls;
    void Awake() override { calls->push_back(gameObject()->name + ".Awake"); }
    void OnEnable() override { calls->push_back(gameObject()->name + ".OnEnable"); }
    void Start() override { calls->push_back(gameObject()->name + ".Start"); }
    void Update() override { calls->push_back(gameObject()->name + ".Update"); }
};
}  // namespace

TEST(Lifecycle, SmokeOrder)
{
    std::vector<std::string> calls;
    GameObject::Create("a")->AddComponent<Recorder>(&calls);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    Engine::Get().Tick(0.016f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update"}));
}
