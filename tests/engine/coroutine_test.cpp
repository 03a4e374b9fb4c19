/*
 * Steps the engine in fixed frames and checks when suspended coroutines resume and what ends them
 * early. The coroutines record marks or frame numbers as they pass each point, and the tests
 * compare the count, order and spacing of these. StartCoroutine runs the body up to its first
 * co_await at once; later steps come from Tick.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace kv;

namespace {
struct Sequencer : Component {
    KV_COMPONENT(Sequencer)
public:
    std::vector<std::pair<std::string, float>> marks;
    // The stamp is game time, so it follows the time scale.
    void mark(const std::string& what) { marks.push_back({what, Time::time()}); }

    Coroutine Lights()
    {
        mark("start");
        co_await WaitForSeconds{3.0f};
        mark("3");
        co_await WaitForSeconds{1.5f};
        mark("4.5");
    }
    Coroutine Realtime()
    {
        co_await WaitForSecondsRealtime{1.0f};
        mark("real");
    }
    Coroutine Frames()
    {
        for (int i = 0; i < 3; ++i) {
            mark("frame");
            co_await NextFrame{};
        }
    }
};

struct CoroutineTest : testing::Test {
    Sequencer* s = GameObject::Create("seq")->AddComponent<Sequencer>();
    void run(float seconds, float dt = 0.02f)
    {
        for (int i = 0, n = static_cast<int>(seconds / dt + 0.5f); i < n; ++i) Engine::Get().Tick(dt);
    }
};
}  // namespace

TEST_F(CoroutineTest, WaitsEndOnTheFrameTheTimeIsReached)
{
    run(0.02f);
    s->StartCoroutine(s->Lights());
    ASSERT_EQ(s->marks.size(), 1u);  // runs to its first wait at once
    run(6);
    ASSERT_EQ(s->marks.size(), 3u);
    // The tolerance is far below the 0.02 s frame, so resuming one frame late would fail.
    EXPECT_NEAR(s->marks[1].second - s->marks[0].second, 3.0f, 1e-4);
    EXPECT_NEAR(s->marks[2].second - s->marks[0].second, 4.5f, 1e-4);
}

TEST_F(CoroutineTest, GameTimeWaitsFollowTheTimeScaleRealtimeWaitsDoNot)
{
    Time::SetTimeScale(0.5f);
    s->StartCoroutine(s->Lights());
    s->StartCoroutine(s->Realtime());
    run(1.02f);
    EXPECT_EQ(s->marks.back().first, "real");
    run(4.0f);
    EXPECT_EQ(s->marks.back().first, "real");  // 2.5 s of game time: the 3 s wait still runs
    // 6.12 s have now passed, which is 3.06 s of game time at half speed.
    run(1.1f);
    EXPECT_EQ(s->marks.back().first, "3");
}

TEST_F(CoroutineTest, StoppedWhenTheObjectGoesNotWhenTheComponentIsDisabled)
{
    s->StartCoroutine(s->Lights());
    s->SetEnabled(false);
    run(3.1f);
    // The marks are "start" and "3", the second made while the component was disabled.
    EXPECT_EQ(s->marks.size(), 2u);
    s->gameObject()->SetActive(false);
    s->gameObject()->SetActive(true);
    // This goes past 4.5 s, where the last mark would be due: reactivating the object does not
    // revive its coroutine.
    run(2);
    EXPECT_EQ(s->marks.size(), 2u);
    s->StartCoroutine(s->Frames());
    GameObject::Destroy(s->gameObject());
    run(0.1f);
    EXPECT_EQ(Engine::Get().coroutines.running(), 0u);
}

TEST_F(CoroutineTest, NextFrameResumesOncePerFrame)
{
    s->StartCoroutine(s->Frames());
    // One mark comes from the start itself and one from each of two frames.
    run(0.04f);
    EXPECT_EQ(s->marks.size(), 3u);
    run(0.1f);
    EXPECT_EQ(s->marks.size(), 3u);
}

namespace {
// Starts a two-step fade from Update, as menus do when a button is pressed.
struct Fader : Component {
    KV_COMPONENT(Fader)
public:
    bool start_now = false;
    std::vector<long> steps;  // the frame of each step
    Coroutine Fade()
    {
        for (int i = 0; i < 2; ++i) {
            steps.push_back(Time::frameCount());
            co_await NextFrame{};
        }
        steps.push_back(Time::frameCount());
    }
    void Update() override
    {
        // The flag is cleared as it is read, so one request starts one fade instead of one per
        // frame.
        if (std::exchange(start_now, false)) StartCoroutine(Fade());
    }
};
}  // namespace

TEST(CoroutineFrames, AFrameWaitStartedInUpdateEndsInTheNextFrame)
{
    auto* fader = GameObject::Create("fader")->AddComponent<Fader>();
    Engine::Get().Tick(0.02f);
    fader->start_now = true;
    for (int i = 0; i < 4; ++i) Engine::Get().Tick(0.02f);
    long first = fader->steps.at(0);
    // The first step is taken inside Update. If the wait ended later in that same frame, the first
    // two numbers would be equal.
    EXPECT_EQ(fader->steps, (std::vector<long>{first, first + 1, first + 2}));
}
