/*
 * Checks the race time format and the bike's gauge: revs, speed, gear, throttle arc, lap rows and
 * shift light. The drive component is disabled and serves as a plain store of values: a test
 * writes its fields, runs physics steps and reads the gauge's texts, colours and fills. Data also
 * flows back, because the gauge clears the drive's gear light and, with automatic gears, raises
 * its selected gear. Show must come first in each gauge test, and again after a Restart.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Race_time_text.h"
#include "race/Cauge_scipt.h"
#include "support/Bike_ground.h"

using namespace kv;

namespace {

// Colours are compared exactly, so these must equal the gauge's own values to the last digit.
constexpr Color Red{1, 0, 0, 1}, Yellow{1, 0.92f, 0.016f, 1}, Green{0, 1, 0, 1};

// The gauge of the bike on the test ground, fed engine values by the test.
class Gauge : public Bike_ground {
protected:
    Cauge_scipt* gauge = nullptr;
    void Show()
    {
        Load();
        gauge = bike->GetComponent<Cauge_scipt>();
        // With the drive off, the values a test writes are still there when the gauge reads them.
        drive->SetEnabled(false);
    }
    void Revs(float rpm, bool slipping = false, float target = 1000)
    {
        drive->Current_engine_rpm = rpm;
        drive->Wheel_is_slipping = slipping;
        drive->Target_engine_rpm = target;
        Steps(1);
    }
};

}  // namespace

TEST(Race_time, MinutesSecondsAndCutHundredths)
{
    // Hundredths are cut, so 59.999 never reads as a full minute. 0.29f lies slightly below 0.29,
    // and cutting it carelessly would give 28 hundredths. Minutes are not padded and may have two
    // digits.
    struct Case { float t; const char* text; } cases[] = {
        {0, "0:00.00"}, {83.456f, "1:23.45"}, {52.374f, "0:52.37"}, {0.29f, "0:00.29"},
        {59.999f, "0:59.99"}, {600, "10:00.00"}, {3599.5f, "59:59.50"},
    };
    for (auto c : cases) EXPECT_EQ(Race_time_text(c.t), c.text) << c.t;
}

TEST_F(Gauge, RevsShownAndTheirColourBands)
{
    Show();
    // The order matters: at exactly 10000 no band applies and the yellow of the row before
    // remains. Revs under 1000 are shown as 1000, and a slipping wheel shows the target, here 9000
    // in place of 5000, which fills 9000 / 12000 = 0.75 of the dial.
    struct Case { const char* name; float rpm; bool slipping; float target; float shown; Color color; } cases[] = {
        {"idle shows 1000, green", 400, false, 1000, 1000, Green},
        {"a slipping wheel shows the asked revs", 5000, true, 9000, 9000, Yellow},
        {"7000 is yellow over green", 7000, false, 1000, 7000, Yellow},
        {"exactly 10000 keeps the last colour", 10000, false, 1000, 10000, Yellow},
        {"12000 is red", 12000, false, 1000, 12000, Red},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        Revs(c.rpm, c.slipping, c.target);
        EXPECT_EQ(gauge->Gauge_rpm, c.shown);
        EXPECT_EQ(gauge->Rpm_indicator->color, c.color);
        EXPECT_FLOAT_EQ(gauge->Rpm_indicator->fillAmount(), std::min(1.0f, c.shown / 12000));
        EXPECT_EQ(gauge->Rpm->text, std::to_string(static_cast<int>(c.shown)));
    }
}

TEST_F(Gauge, BlinksRedAndYellowOnlyAtTheLimiter)
{
    Show();
    // One value on each side of 11900, where the blinking begins.
    for (float rpm : {11800.0f, 11950.0f}) {
        SCOPED_TRACE(rpm);
        int yellow_frames = 0, flashes = 0;
        bool was_flashing = false;
        for (int i = 0; i < 30; ++i) {  // 0.6 s
            Revs(rpm);
            yellow_frames += gauge->Rpm_indicator->color == Yellow;
            // Counts only the step in which a flash begins, so a flash lasting several steps
            // counts once. In 0.6 s about four fit; asking for three leaves room for where the
            // cycle starts.
            flashes += gauge->Flash_cycle && !was_flashing;
            was_flashing = gauge->Flash_cycle;
        }
        if (rpm < 11900) {
            EXPECT_EQ(yellow_frames, 0);
            EXPECT_EQ(flashes, 0);
        } else {
            EXPECT_GE(flashes, 3);  // one every 0.15 s or so
            EXPECT_GE(yellow_frames, 3);
        }
    }
}

TEST_F(Gauge, SpeedGearAndThrottleArc)
{
    Show();
    // Speed is held between 0 and 500, and halves go to the even number: 2.5 reads 2 but 3.5 reads
    // 4.
    struct Case { float speed; const char* shown; } cases[] = {{612.4f, "500"}, {2.5f, "2"}, {3.5f, "4"}, {-3, "0"}};
    for (auto c : cases) {
        drive->Current_speed = c.speed;
        Steps(1);
        EXPECT_EQ(gauge->Speed_text->text, c.shown) << c.speed;
    }
    drive->Selected_gear = 4;
    drive->Brakes_enabled = true;
    // While braking, the arc shows the slider's size, 6000 of 12000, and runs anticlockwise in
    // red.
    throttle->SetValue(-6000);
    Steps(1);
    EXPECT_EQ(gauge->Gear_text->text, "4");
    EXPECT_FLOAT_EQ(gauge->Throttle->fillAmount(), 0.5f);
    EXPECT_FALSE(gauge->Throttle->fillClockwise);
    EXPECT_EQ(gauge->Throttle->color, Red);
    // The slider still stands at -6000, so the change to 9000 / 12000 = 0.75 shows that the brake
    // flag chooses the source.
    drive->Brakes_enabled = false;
    drive->Target_engine_rpm = 9000;
    Steps(1);
    EXPECT_FLOAT_EQ(gauge->Throttle->fillAmount(), 0.75f);
    EXPECT_TRUE(gauge->Throttle->fillClockwise);
    EXPECT_EQ(gauge->Throttle->color, Green);
}

TEST_F(Gauge, LapRowsBestLapAndTotal)
{
    Show();
    drive->Timer_enabled = true;
    drive->Clock = 52.374f;
    gauge->Save_lap_time();
    EXPECT_EQ(gauge->Lap_time[0]->text, "1) Lap 0:52.37");
    EXPECT_FLOAT_EQ(gauge->Best_lap_time, 52.374f);
    EXPECT_FLOAT_EQ(gauge->Total_time, 52.374f);
    drive->Clock = 52.374f + 61.5f;
    Steps(1);
    // Set again so that the lap is exactly 61.5 s, whatever the step did to the clock.
    drive->Clock = 52.374f + 61.5f;
    gauge->Save_lap_time();
    EXPECT_EQ(gauge->Lap_time[1]->text, "2) Lap 1:01.50");
    EXPECT_FLOAT_EQ(gauge->Best_lap_time, 52.374f);
    EXPECT_EQ(gauge->Lap_time_array, 2);
    // The running lap time counts from the last lap's end.
    drive->Clock = gauge->Total_time + 5.25f;
    Steps(1);
    // Only whole seconds are compared, which leaves room for the time of the step itself.
    EXPECT_EQ(gauge->timer->text.substr(0, 4), "0:05");

    gauge->Reset_data();
    EXPECT_EQ(gauge->Lap_time_array, 0);
    EXPECT_EQ(gauge->Lap_time[0]->text, "");
    EXPECT_FLOAT_EQ(gauge->Best_lap_time, 52.374f);  // kept
}

TEST_F(Gauge, GearLightFlashesAndShiftsOnlyWithAutomaticGears)
{
    for (bool manual : {false, true}) {
        SCOPED_TRACE(manual);
        Restart();
        Show();
        Manager()->Manual_gears = manual;
        drive->Selected_gear = 2;
        drive->Change_gear_up = true;
        drive->Gear_light = true;
        // A single step uses up the light, shifts from 2 to 3 unless gears are manual, and turns
        // the lamp white.
        Steps(1);
        EXPECT_FALSE(drive->Gear_light);
        EXPECT_EQ(drive->Selected_gear, manual ? 2 : 3);
        EXPECT_EQ(gauge->Gear_light_image->color, Color::white());
        Steps(5);  // 0.1 s
        EXPECT_EQ(gauge->Gear_light_image->color, Color::black());
        Steps(25);  // past the 0.48 s of blinking
        EXPECT_EQ(gauge->Gear_light_image->color, Color::black());
    }
}

// Headless runs read the gauge's texts and need its automatic shift; only the dials rest.
TEST_F(Gauge, WithoutAWindowTheTextsAndTheShiftGoOnAndTheDialsRest)
{
    Show();
    Application::SetPresentationOff(true);
    // Taken before the revs change. A working dial would be full at 12000 and blinking, so an
    // unchanged fill and no flash show that it rests.
    const float fill = gauge->Rpm_indicator->fillAmount();
    drive->Timer_enabled = true;
    drive->Clock = 83.456f;
    drive->Current_speed = 123.4f;
    drive->Selected_gear = 2;
    drive->Change_gear_up = true;
    drive->Gear_light = true;
    Revs(12000);
    EXPECT_EQ(gauge->Rpm->text, "12000");
    EXPECT_EQ(gauge->Speed_text->text, "123");
    EXPECT_EQ(gauge->Gear_text->text, "2");
    EXPECT_EQ(gauge->timer->text, "1:23.45");
    EXPECT_EQ(drive->Selected_gear, 3) << "the shift light still shifts";
    EXPECT_FLOAT_EQ(gauge->Rpm_indicator->fillAmount(), fill);
    EXPECT_FALSE(gauge->Flash_cycle);
}
