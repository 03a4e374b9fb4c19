/*
 * Checks small scene effects on a bare engine: the sky chosen by the clock, numbered screenshots,
 * the frame counter and two camera movers. Each test builds just the objects its component needs,
 * ticks the engine by hand with a fixed frame time and reads the result from the engine's own
 * state, such as the render settings, pending captures and GUI labels.
 */
#include <gtest/gtest.h>

#include "effects/ChangeSkybox.h"
#include "effects/Fps_count.h"
#include "effects/Rotate_target.h"
#include "effects/ScreenShot.h"
#include "effects/rotatetesti.h"
#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ScreenCapture.h"

using namespace kv;

namespace {
void Frames(int n, float dt = 0.02f)
{
    for (int i = 0; i < n; ++i) Engine::Get().Tick(dt);
}
}  // namespace

TEST(ChangeSkybox, DayFromEightNightFromTwenty)
{
    // The hours sit on both sides of each switch, 7 and 8, then 19 and 20; hour 0 checks that the
    // night runs on past midnight.
    struct Case { int hour; bool day; } cases[] = {{7, false}, {8, true}, {19, true}, {20, false}, {0, false}};
    for (auto c : cases) {
        // A fresh engine for each hour, so the sky, sun and moon of the last case are gone.
        Engine::Reset();
        Application::SetLocalTime(LocalTime{2026, 12, 23, c.hour, 30, 0});
        auto day_sky = Material::CreateSky("Day", Color::blue(), Color::white(), Color::green());
        auto night_sky = Material::CreateSky("Night", Color::black(), Color::blue(), Color::black());
        GameObject* sun = GameObject::Create("Sun");
        GameObject* moon = GameObject::Create("Moon");
        auto* sky = GameObject::Create("Sky")->AddComponent<ChangeSkybox>();
        sky->skyboxDay = day_sky;
        sky->skyboxNight = night_sky;
        sky->sunLight = sun;
        sky->moon = moon;
        Frames(1);
        EXPECT_EQ(sky->day, c.day) << c.hour;
        EXPECT_EQ(RenderSettings::skybox(), c.day ? day_sky : night_sky) << c.hour;
        EXPECT_FLOAT_EQ(RenderSettings::ambientIntensity(), c.day ? 2.0f : 1.1f) << c.hour;
        EXPECT_EQ(sun->activeSelf(), c.day) << c.hour;
        EXPECT_EQ(moon->activeSelf(), !c.day) << c.hour;
    }
}

TEST(ScreenShot, NumbersFromOneEachRun)
{
    Application::SetPersistentDataPath("/data");
    GameObject::Create("Shots")->AddComponent<ScreenShot>();
    Frames(1);
    for (int i = 0; i < 2; ++i) {
        InputFeed::KeyDown(KeyCode::LeftShift);
        // Down and up both arrive before the next frame, so a tap shorter than a frame must still
        // take one picture.
        InputFeed::KeyUp(KeyCode::LeftShift);
        Frames(2);
    }
    EXPECT_EQ(ScreenCapture::pending(), (std::vector<std::string>{"/data/Screenshot1.png", "/data/Screenshot2.png"}));
}

TEST(Fps_count, SettlesOnTheSteadyFrameTime)
{
    auto* counter = GameObject::Create("Fps")->AddComponent<Fps_count>();
    Time::SetTimeScale(0.25f);  // the counter ignores the game's speed
    // At 0.02 s a frame the label must read 20.0 ms, and 1 / 0.02 gives 50 fps. Scaled by 0.25 it
    // would read 5.0 ms. The 300 frames give the average time to settle.
    Frames(300, 0.02f);
    EXPECT_EQ(counter->Label_text(), "20.0 ms (50 fps)");
    ASSERT_EQ(GUI::Labels().size(), 1u);
    EXPECT_EQ(GUI::Labels()[0].fontSize, Screen::height() * 5 / 100);
    EXPECT_EQ(GUI::Labels()[0].alignment, TextAnchor::LowerRight);
}

TEST(Camera_movers, DriftStopsAtYaw230AndTheTurntableTurns20DegreesASecond)
{
    GameObject* target = GameObject::Create("Target");
    target->transform()->SetPosition({0, 0, 10});
    GameObject* still = GameObject::Create("Still");
    // Already at the yaw where the drift stops, so it must not move at all, even with a target
    // ahead.
    still->transform()->SetEulerAngles({0, 230, 0});
    still->AddComponent<Rotate_target>()->target = target;
    auto* turntable = GameObject::Create("Turntable")->AddComponent<rotatetesti>();
    Frames(50);
    EXPECT_EQ(still->transform()->position(), Vector3::zero());
    // 50 frames of 0.02 s make one second, hence 20 degrees. The tolerance covers one frame's turn
    // of 0.4.
    EXPECT_NEAR(turntable->transform()->eulerAngles().y, 20, 0.5f);
}
