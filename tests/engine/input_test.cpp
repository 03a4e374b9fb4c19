/*
 * Pushes raw events in through InputFeed, ticks the engine, and checks what Input then reports for
 * that frame. Touch phases, keys and gamepad buttons wait in a queue, so a press and release
 * between two ticks show up in two successive frames. Gamepad axes bypass the queue.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace kv;

namespace {
void frame() { Engine::Get().Tick(1.0f / 60); }
}

TEST(Input, EveryTouchPhaseIsSeenOnceEvenWithinOneFrame)
{
    InputFeed::TouchDown(3, {10, 20});
    InputFeed::TouchUp(3, {12, 20});
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // The second tick brings the release, with its own position; only the third shows no touch.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(12, 20));
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST(Input, MovesAccumulateAndHeldTouchesStandStill)
{
    InputFeed::TouchDown(1, {0, 0});
    frame();
    InputFeed::TouchMove(1, {5, 0});
    InputFeed::TouchMove(1, {8, 4});
    frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The whole way from (0, 0) to (8, 4) counts, not just the last step of (3, 4).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(8, 4));
    frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
}

TEST(Input, KeysReportDownHeldAndUp)
{
    InputFeed::KeyDown(KeyCode::S);
    InputFeed::KeyUp(KeyCode::S);
    frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::S));
    // The release is already queued, yet the key still reads as held during the frame that reports
    // the press.
    EXPECT_TRUE(Input::GetKey(KeyCode::S));
    frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::S));
    EXPECT_FALSE(Input::GetKey(KeyCode::S));
    EXPECT_EQ(KeyFromName("left shift"), KeyCode::LeftShift);
    EXPECT_EQ(KeyFromName("a"), KeyCode::A);
    EXPECT_FALSE(KeyFromName("hyper"));
}

TEST(Input, GamepadButtonsQueueLikeKeysAndAxesFollowAtOnce)
{
    InputFeed::SetGamepadConnected(true);
    InputFeed::SetGamepadAxis(GamepadAxis::RightTrigger, 0.75f);
    InputFeed::SetGamepadButton(GamepadButton::RightShoulder, true);
    InputFeed::SetGamepadButton(GamepadButton::RightShoulder, false);
    frame();
    EXPECT_TRUE(Input::gamepadConnected());
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::RightTrigger), 0.75f);
    EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::RightShoulder));
    frame();
    EXPECT_FALSE(Input::GetGamepadButtonDown(GamepadButton::RightShoulder));
    InputFeed::SetGamepadConnected(false);
    // No tick comes between, so disconnecting clears the axis by itself.
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::RightTrigger), 0.0f);
}
