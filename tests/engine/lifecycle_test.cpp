/*
 * Checks when the engine calls component hooks, by having components append their calls to a list
 * and comparing it with the expected order. Objects are created, switched on and off, or
 * destroyed, and Engine::Tick runs whole frames between the checks. The tests also cover lookups,
 * deferred waking, the fixed time step and which components take part in frames. The list is
 * shared by the fixture's tests, which is why it is emptied before each.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace kv;

namespace {
std::vector<std::string> calls;

struct Recorder : Component {
    KV_COMPONENT(Recorder)
public:
    std::string id() const { return gameObject()->name; }
    void Awake() override { calls.push_back(id() + ".Awake"); }
    void OnEnable() override { calls.push_back(id() + ".OnEnable"); }
    void Start() override { calls.push_back(id() + ".Start"); }
    void FixedUpdate() override { calls.push_back(id() + ".FixedUpdate"); }
    void Update() override { calls.push_back(id() + ".Update"); }
    void LateUpdate() override { calls.push_back(id() + ".LateUpdate"); }
    void OnDisable() override { calls.push_back(id() + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(id() + ".OnDestroy"); }
};

// Finds its neighbour in Awake, as the game's components do.
struct Finder : Component {
    KV_COMPONENT(Finder)
public:
    Recorder* found = nullptr;
    void Awake() override { found = FindObjectOfType<Recorder>(); }
};

struct LifecycleTest : testing::Test {
    void SetUp() override { calls.clear(); }
};
}  // namespace

TEST_F(LifecycleTest, FrameOrderFollowsTheHostEngine)
{
    GameObject::Create("a")->AddComponent<Recorder>();
    // Both hooks have run by the time AddComponent returns; Start waits for the first frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    calls.clear();
    Engine::Get().Tick(0.02f);
    // A tick of 0.02 s is as long as one fixed step, so FixedUpdate appears exactly once.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, BuildingDefersAwakeUntilReferencesAreWired)
{
    World& world = Engine::Get().world;
    world.beginBuild();
    // The finder comes before the object it looks for. Were Awake run inside AddComponent, as
    // outside a build, it would find nothing.
    auto* finder = GameObject::Create("finder")->AddComponent<Finder>();
    GameObject::Create("a")->AddComponent<Recorder>();
    EXPECT_TRUE(calls.empty());
    world.endBuild();
    EXPECT_NE(finder->found, nullptr);
}

TEST_F(LifecycleTest, InactiveObjectsWakeWhenActivated)
{
    GameObject* parent = GameObject::Create("parent");
    parent->SetActive(false);
    // A child of an inactive parent counts as inactive although it was never switched off itself,
    // so its component does not wake and Find passes over it.
    GameObject* child = GameObject::Create("child", parent->transform());
    child->AddComponent<Recorder>();
    Engine::Get().Tick(0.02f);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(GameObject::Find("child"), nullptr);
    parent->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"child.Awake", "child.OnEnable"}));
    EXPECT_EQ(GameObject::Find("parent/child"), child);
    parent->SetActive(false);
    EXPECT_EQ(calls.back(), "child.OnDisable");
}

TEST_F(LifecycleTest, DestroyTakesChildrenAtTheEndOfTheFrame)
{
    GameObject* parent = GameObject::Create("p");
    GameObject::Create("c", parent->transform())->AddComponent<Recorder>();
    Engine::Get().Tick(0.02f);
    calls.clear();
    GameObject::Destroy(parent);
    // The hooks run within the Destroy call, and the child's run though only the parent was named.
    // The objects themselves are gone from the world after the next tick.
    EXPECT_EQ(calls, (std::vector<std::string>{"c.OnDisable", "c.OnDestroy"}));
    Engine::Get().Tick(0.02f);
    EXPECT_TRUE(Engine::Get().world.objects().empty());
}

// Destroys another object at once from its Update, as a handler that closes a panel does.
struct Closer : Component {
    KV_COMPONENT(Closer)
public:
    GameObject* target = nullptr;
    void Update() override
    {
        if (target) GameObject::DestroyImmediate(target);
        // Cleared so that the next Update does not destroy an object that has already been freed.
        target = nullptr;
    }
};

TEST_F(LifecycleTest, DestroyImmediateDuringAFrameIsFinalAtOnceAndFreedAfterTheWalk)
{
    auto* closer = GameObject::Create("closer")->AddComponent<Closer>();
    GameObject::Create("panel")->AddComponent<Recorder>();
    // Gets Start out of the way, so the list checked below holds only what the second frame adds.
    Engine::Get().Tick(0.02f);
    calls.clear();
    // The panel's Update comes after the closer's in the same walk.
    closer->target = GameObject::Find("panel");
    Engine::Get().Tick(0.02f);
    // FixedUpdate ran before the closer's Update destroyed the panel. After that the panel gets
    // neither Update nor LateUpdate, although its object still exists until the walk is over.
    EXPECT_EQ(calls, (std::vector<std::string>{"panel.FixedUpdate", "panel.OnDisable", "panel.OnDestroy"}));
    EXPECT_EQ(GameObject::Find("panel"), nullptr);
    EXPECT_EQ(Engine::Get().world.objects().size(), 1u) << "freed by the end of the frame";
    // Outside a frame it is freed at once, as before.
    GameObject* loose = GameObject::Create("loose");
    GameObject::DestroyImmediate(loose);
    EXPECT_EQ(Engine::Get().world.objects().size(), 1u);
}

TEST_F(LifecycleTest, DisabledComponentsGetNoUpdatesAndStartWaits)
{
    GameObject* o = GameObject::Create("a");
    auto* r = o->AddComponent<Recorder>();
    r->SetEnabled(false);
    // Drops what was logged while creating and disabling, so that the frame alone is judged.
    calls.clear();
    Engine::Get().Tick(0.02f);
    EXPECT_TRUE(calls.empty());
    r->SetEnabled(true);
    Engine::Get().Tick(0.02f);
    // Enabling logs OnEnable first; the Start that was held back follows in the next tick.
    EXPECT_EQ(calls.front(), "a.OnEnable");
    EXPECT_EQ(calls[1], "a.Start");
}

TEST_F(LifecycleTest, FixedStepsFollowGameTime)
{
    GameObject::Create("a")->AddComponent<Recorder>();
    auto fixedSteps = [] { return std::count(calls.begin(), calls.end(), "a.FixedUpdate"); };
    calls.clear();
    for (int i = 0; i < 60; ++i) Engine::Get().Tick(1.0f / 60);  // one second
    // One second of frames at 0.02 s a step makes 50 steps, so some of the 60 frames run none.
    EXPECT_EQ(fixedSteps(), 50);
    calls.clear();
    // Frames go on, but game time stands still and no fixed step falls due.
    Time::SetTimeScale(0);
    for (int i = 0; i < 10; ++i) Engine::Get().Tick(1.0f / 60);
    EXPECT_EQ(fixedSteps(), 0);
}

TEST_F(LifecycleTest, FindsByTypeTagAndName)
{
    GameObject* road = GameObject::Create("Road piece");
    road->tag = "Road";
    GameObject::Create("Other road")->tag = "Road";
    road->AddComponent<Recorder>();
    // Two objects carry the tag; the one created first is returned.
    EXPECT_EQ(GameObject::FindWithTag("Road"), road);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Road").size(), 2u);
    EXPECT_EQ(GameObject::Find("Road piece"), road);
    EXPECT_EQ(FindObjectOfType<Recorder>()->gameObject(), road);
    EXPECT_EQ(road->GetComponentByName("Recorder"), road->GetComponent<Recorder>());
}

namespace {
struct Plain_data : Component {
    KV_COMPONENT(Plain_data)
public:
    int value = 1;
};
struct Label_only : Component {
    KV_COMPONENT(Label_only)
public:
    int drawn = 0;
    void OnGUI() override { ++drawn; }
};
// Overrides nothing itself, so it joins the frame loop only if inherited hooks are noticed.
struct Inherits_update : Recorder {};
}  // namespace

TEST_F(LifecycleTest, OnlyComponentsWithFrameHooksJoinTheFrameLoop)
{
    GameObject* o = GameObject::Create("a");
    o->AddComponent<Plain_data>();
    auto* label = o->AddComponent<Label_only>();
    o->AddComponent<Inherits_update>();
    Engine::Get().Tick(0.02f);
    auto& live = Engine::Get().world.liveComponents();
    // The two are the label, which has only OnGUI, and the component with inherited hooks.
    EXPECT_EQ(live.size(), 2u);  // the plain one never runs a frame
    EXPECT_EQ(label->drawn, 1);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "a.Update"), calls.end());
}

namespace {
// Notes each hook it runs, with its name, in one shared list.
struct Ordered : Component {
    KV_COMPONENT(Ordered)
public:
    // Set after AddComponent returns. That is early enough, since this type has no Awake or
    // OnEnable that would use it.
    std::vector<std::string>* calls = nullptr;
    std::string tag;
    void Start() override { calls->push_back("Start " + tag); }
    void FixedUpdate() override { calls->push_back("FixedUpdate " + tag); }
    void Update() override { calls->push_back("Update " + tag); }
};
}  // namespace

TEST(ExecutionOrder, ALowerOrderRunsEachHookFirstAndEqualOrdersKeepCreationOrder)
{
    std::vector<std::string> calls;
    for (const char* tag : {"a", "b", "c"}) {
        auto* c = GameObject::Create(tag)->AddComponent<Ordered>();
        c->calls = &calls;
        c->tag = tag;
        // Created last but given a lower order than the default, so it must come first in each
        // hook. The order is set before the first tick and must already hold for Start.
        if (std::string(tag) == "c") c->SetExecutionOrder(-1);
    }
    Engine::Get().Tick(Time::fixedDeltaTime());
    // Each hook runs for all three components before the next hook begins, rather than one
    // component running through all its hooks.
    EXPECT_EQ(calls, (std::vector<std::string>{"Start c", "Start a", "Start b", "FixedUpdate c", "FixedUpdate a",
                                               "FixedUpdate b", "Update c", "Update a", "Update b"}));
}
