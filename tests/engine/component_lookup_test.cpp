#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"

using namespace kv;

namespace {
// A second, non-component base: a component found through it sits at an offset from its
// Component part, which the remembered casts must keep.
struct Tagged {
    virtual ~Tagged() = default;
    std::string label = "tagged";
};

struct Plain : Component {
    KV_COMPONENT(Plain)
};
struct Labelled : Component, Tagged {
    KV_COMPONENT(Labelled)
};
struct MoreLabelled : Labelled {
    KV_COMPONENT(MoreLabelled)
};

struct ComponentLookup : testing::Test {
    void TearDown() override { Engine::Reset(); }
};
}  // namespace

TEST_F(ComponentLookup, FindsByBaseAndExactTypeAlikeOnEveryCall)
{
    GameObject* o = GameObject::Create("o");
    o->AddComponent<Plain>();
    auto* labelled = o->AddComponent<Labelled>();
    auto* more = o->AddComponent<MoreLabelled>();
    GameObject* bare = GameObject::Create("bare");
    bare->AddComponent<Plain>();

    // Twice over: the second round answers from what the first one remembered.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(o->GetComponent<Tagged>(), static_cast<Tagged*>(labelled));
        EXPECT_EQ(o->GetComponents<Tagged>(), (std::vector<Tagged*>{labelled, more}));
        EXPECT_EQ(o->GetComponent<Tagged>()->label, "tagged");
        EXPECT_EQ(o->GetComponent<MoreLabelled>(), more);
        EXPECT_EQ(o->GetComponents<Labelled>(), (std::vector<Labelled*>{labelled, more}));
        EXPECT_EQ(bare->GetComponent<Tagged>(), nullptr);
        EXPECT_EQ(bare->GetComponent<Labelled>(), nullptr);
        EXPECT_EQ(FindObjectsOfType<Tagged>(), (std::vector<Tagged*>{labelled, more}));
        EXPECT_EQ(FindObjectOfType<MoreLabelled>(), more);
    }
}
