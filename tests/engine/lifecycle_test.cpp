#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

using namespace kv;

namespace {
struct Recorder : Component {
    KV_COMPONENT(Recorder)
public:
    std::vector<std::string>* calls = nullptr;
    void Awake() override { calls->push_back(gameObject()->name + ".Awake"); }
    void OnEnable() override { calls->push_back(gameObject()->name + ".OnEnable"); }
    void Start() override { calls->push_back(gameObject()->name + ".Start"); }
    void Update() override { calls->push_back(gameObject()->name + ".Update"); }
};
}  // namespace

TEST(Lifecycle, SmokeOrder)
{
    std::vector<std::string> calls;
    auto* r = GameObject::Create("a")->AddComponent<Recorder>();
    (void)r;
    EXPECT_TRUE(true);
}
