/*
 * Drives the bike's Accelaration component one physics step at a time and checks speed, revs,
 * gears, clock and debug overlay. A test calls Load first, then puts gear, speed, wheel contact
 * and throttle slider into the state it wants, steps, and reads the fields back. Fifty steps make
 * one second. Speeds are in km/h, so rates worked out in metres per second squared are multiplied
 * by 3.6. The slider brakes fully at -12000 and drives fully at 12000.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Gui.h"
#include "engine/core/Inspector.h"
#include "engine/core/Log.h"
#include "race/Cauge_scipt.h"
#include "controls/Slider_script.h"
#include "sdk/multiplayer/RealtimeClient.h"
#include "support/Bike_ground.h"

using namespace kv;

namespace {
class Drive : public Bike_ground {};
}  // namespace

TEST_F(Drive, FullBrakeTakesSixtyKmhPerSecondAndNeverGoesBelowZero)
{
    Load();
    Hold_contact(true);
    drive->Engine_brakeforce = 0;  // the brake alone
    drive->Current_speed = 100;
    throttle->SetValue(-12000);
    // One second at 60 km/h per second takes 100 to 40. Another would give -20, so the 0 below
    // shows the lower limit at work.
    Steps(50);
    EXPECT_FLOAT_EQ(drive->Brake_force, -60);
    EXPECT_NEAR(drive->Current_speed, 40, 0.01);
    Steps(50);
    EXPECT_EQ(drive->Current_speed, 0);
}

TEST_F(Drive, EngineBrakeSlowsInProportionToTheOverallRatio)
{
    Load();
    Hold_contact(true);
    const float ratios[] = {drive->GearRatio_1, drive->GearRatio_2, drive->GearRatio_3,
                            drive->GearRatio_4, drive->GearRatio_5, drive->GearRatio_6};
    throttle->SetValue(1000);  // eased off, not braking
    for (int gear = 1; gear <= 6; ++gear) {
        SCOPED_TRACE(gear);
        drive->Selected_gear = gear;
        // Set again for each gear, so the speed lost in one does not shift the next.
        drive->Current_speed = 200;
        Steps(1);
        // Gear ratio times final drive times brake force is the slowing in metres per second
        // squared; one step then takes rate times Dt off the speed.
        float rate = ratios[gear - 1] * drive->Final_drive_ratio * drive->Engine_brakeforce * 3.6f;
        EXPECT_NEAR(drive->acceleration, -rate, 1e-3);
        EXPECT_NEAR(200 - drive->Current_speed, rate * Dt, 1e-3);
    }
}

TEST_F(Drive, InTheAirOnlyAnOpenThrottleLosesSpeedOneKmhPerSecond)
{
    Load();
    Hold_contact(false);
    // Off the ground an open throttle takes 100 to 99 in a second, while full brake and an eased
    // throttle leave it alone.
    struct Case { float slider; float after_one_second; } cases[] = {
        {12000, 99}, {-12000, 100}, {1000, 100},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.slider);
        drive->Selected_gear = 3;
        drive->Current_speed = 100;
        throttle->SetValue(c.slider);
        Steps(50);
        EXPECT_NEAR(drive->Current_speed, c.after_one_second, 1e-3);
        EXPECT_FALSE(drive->Gear_light);  // no shift hints off the ground
    }
}

TEST_F(Drive, SlipAndWheelieNeedTheirConditions)
{
    Load();
    auto* slider_script = FindObjectOfType<Slider_script>();
    ASSERT_NE(slider_script, nullptr);
    // A bike too heavy to gain speed keeps each case at its speed through the step.
    drive->Motorcycle_mass = 1e9f;
    // The rows bracket the limits. Slip needs first gear, the road and more than 14: at 14 there
    // is none, at 14.5 there is. A wheelie needs the request, the road and more than 15: 15 is too
    // slow, 16 enough. Where both could happen, first gear at 20 with a request, the wheelie wins
    // and the wheel does not slip.
    struct Case { int gear; float speed; bool road, wheelie_asked, slipping, wheelie; float divisor; } cases[] = {
        {1, 20, true, false, true, false, 2},    {1, 14, true, false, false, false, 1},
        {1, 14.5f, true, false, true, false, 2}, {2, 20, true, false, false, false, 1},
        {1, 20, false, false, false, false, 1},  {3, 16, true, true, false, true, 0.5f},
        {3, 15, true, true, false, false, 1},    {1, 20, true, true, false, true, 0.5f},
        {3, 40, false, true, false, false, 1},
    };
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << "gear " << c.gear << " at " << c.speed << (c.road ? "" : " in the air")
                                        << (c.wheelie_asked ? " asking a wheelie" : ""));
        Hold_contact(c.road);
        drive->Selected_gear = c.gear;
        drive->Current_speed = c.speed;
        // Cleared because the flag lives on the component and would carry a wheelie over from the
        // row before.
        drive->wheelie = false;
        slider_script->Wheelie_enabled = c.wheelie_asked;
        throttle->SetValue(12000);
        Steps(1);
        EXPECT_EQ(drive->Wheel_is_slipping, c.slipping);
        EXPECT_EQ(drive->wheelie, c.wheelie);
        EXPECT_EQ(drive->Wheel_slip_speed_reduction, c.divisor);
    }
}

TEST_F(Drive, SlipHalvesAndWheelieDoublesTheDriveRate)
{
    Load();
    auto* slider_script = FindObjectOfType<Slider_script>();
    Hold_contact(true);
    struct Case { int gear; float speed; bool wheelie; float divisor; } cases[] = {
        {1, 20, false, 2}, {3, 60, true, 0.5f}, {3, 60, false, 1},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.divisor);
        drive->Selected_gear = c.gear;
        drive->Current_speed = c.speed;
        slider_script->Wheelie_enabled = c.wheelie;
        throttle->SetValue(12000);
        Steps(2);  // the first step decides the divisor, the second drives with it
        // Force over mass, turned into km/h per second. A divisor of 2 halves this rate and 0.5
        // doubles it.
        float plain = drive->Wheel_torque / drive->Tyre_diameter / drive->Motorcycle_mass * 3.6f;
        EXPECT_NEAR(drive->acceleration, plain / c.divisor, 1e-3);
        slider_script->Wheelie_enabled = false;
        drive->wheelie = false;
    }
}

TEST_F(Drive, GearChangeClampsAndSoundsForEveryAcceptedRequest)
{
    Load();
    // A moving bike in sixth or first stays there when asked beyond the end, yet the request still
    // sounds. A standing bike ignores a change from fourth, and from neutral goes to first without
    // a sound whichever way was asked.
    struct Case { int gear; bool up, moving; int expected, sounds; } cases[] = {
        {6, true, true, 6, 1},  {1, false, true, 1, 1},   {3, true, true, 4, 1},   {3, false, true, 2, 1},
        {0, true, false, 1, 0}, {0, false, false, 1, 0}, {4, true, false, 4, 0},
    };
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.gear << (c.up ? " up" : " down") << (c.moving ? "" : " standing"));
        drive->Selected_gear = c.gear;
        drive->Change_gear_up = c.up;
        drive->Moving_enabled = c.moving;
        // The count runs on over the rows, so the difference is what belongs to this one.
        int before = Gear_sounds();
        drive->Gear_change();
        EXPECT_EQ(drive->Selected_gear, c.expected);
        EXPECT_EQ(Gear_sounds() - before, c.sounds);
    }
}

TEST_F(Drive, ResetPutsTheBikeAtTheContinuePointIdlingInFirst)
{
    Load();
    Open_throttle();
    Steps(150);
    drive->End_brake = true;
    Steps(5);
    // Shows that the finish brake had raised the force to 5; otherwise finding 0.5 after the reset
    // would prove nothing.
    ASSERT_EQ(drive->Engine_brakeforce, 5);
    float clock = drive->Clock;
    drive->Motorcycle_original_position = {0, 0.02f, 300};
    drive->Reset_data();
    EXPECT_EQ(bike->transform()->position(), (Vector3{0, 0.02f, 300}));
    EXPECT_EQ(body->velocity(), Vector3::zero());
    EXPECT_EQ(drive->Current_speed, 0);
    EXPECT_EQ(drive->Current_engine_rpm, 1000);
    EXPECT_EQ(drive->Target_engine_rpm, 1000);
    EXPECT_EQ(drive->Selected_gear, 1);
    EXPECT_EQ(drive->Engine_brakeforce, 0.5f);
    EXPECT_TRUE(drive->Throttle_enabled);
    EXPECT_FALSE(drive->End_brake);
    EXPECT_TRUE(drive->Moving_enabled);
    EXPECT_EQ(throttle->value(), 0);
    EXPECT_EQ(drive->Clock, clock);  // the race clock runs on

    // A bike still waiting for the lights stays held.
    GameObject* waiting = Resources::Instantiate("Motorcycle_root", {4, 0.02f, 0});
    auto* held = waiting->GetComponent<Accelaration>();
    // Resetting must not release a bike that was not yet allowed to move, unlike the one above,
    // which was already riding.
    held->Reset_data();
    EXPECT_FALSE(held->Moving_enabled);
}

TEST_F(Drive, FinishBrakingPinsTheThrottleAndStopsTheBike)
{
    Load();
    Open_throttle();
    Steps(100);
    drive->End_brake = true;
    drive->Throttle_enabled = false;
    // Five seconds, long enough to bring the bike from its speed after two seconds of throttle to
    // a stop.
    Steps(250);
    // The slider is held at its lowest value and made unresponsive, so the player cannot open the
    // throttle again.
    EXPECT_EQ(throttle->value(), throttle->minValue);
    EXPECT_FALSE(throttle->interactable);
    EXPECT_EQ(drive->Current_speed, 0);
}

TEST_F(Drive, OnlineClockJumpsForwardOnlyWhenItLagsMoreThanATenth)
{
    Load();
    Manager()->Multiplayer_game = true;
    struct Case { float lag; bool jumps; } cases[] = {{0.05f, false}, {0.2f, true}};
    for (auto c : cases) {
        SCOPED_TRACE(c.lag);
        drive->Clock = 10;
        // The server clock, as the race started: so far behind that the local clock lags by c.lag.
        drive->Time_offset = sdk::RealtimeClient::Time() - 10 - c.lag;
        size_t lines = Log::Lines().size();
        Steps(1);
        float expected = 10 + Dt + (c.jumps ? c.lag : 0);
        EXPECT_NEAR(drive->Clock, expected, 2e-3);
        // A jump must also log its line. The earlier line count keeps an old entry from being
        // taken for a new one.
        EXPECT_EQ(Log::Lines().size() > lines && Log::Lines().back().rfind("Clock corrected", 0) == 0, c.jumps);
    }
}

TEST_F(Drive, NeutralGivesNoDriveAndReadsIdleWithoutInvalidNumbers)
{
    Load();
    Hold_contact(true);
    drive->Selected_gear = 0;
    // With a ratio of zero, a division by it would give infinity or not-a-number; the loop over
    // the inspected float fields looks for either.
    drive->GearRatio = 0;
    throttle->SetValue(12000);
    for (float speed : {0.0f, 50.0f}) {
        SCOPED_TRACE(speed);
        drive->Current_speed = speed;
        Steps(25);
        EXPECT_EQ(drive->Current_speed, speed);
        EXPECT_EQ(drive->Current_engine_rpm, 1000);
        EXPECT_EQ(FindObjectOfType<Cauge_scipt>()->Gauge_rpm, 1000);
        for (auto& field : Inspector::FieldsOf(*drive)) {
            if (auto* value = std::get_if<float*>(&field.ref)) {
                EXPECT_TRUE(std::isfinite(**value)) << field.name;
            }
        }
    }
}

TEST_F(Drive, OverlayPrintsTwelveRowsOnlyWhenAskedFor)
{
    Load();
    // A bike waiting at the start revs freely: asked and actual revs agree.
    GameObject* waiting = Resources::Instantiate("Motorcycle_root", {4, 0.02f, 0});
    auto* shown = waiting->GetComponent<Accelaration>();
    // Set on the waiting bike alone, so the twelve labels counted below come from one overlay.
    shown->GUI_debug = true;
    shown->Touch_lenght = 2.5f;
    throttle->SetValue(4500);
    Steps(2);
    const auto& labels = GUI::Labels();
    ASSERT_EQ(labels.size(), 12u);
    // Rows within a group are 15 apart and groups 25, as in 10, 25 and then 50, 65.
    const float ys[] = {10, 25, 50, 65, 90, 105, 120, 145, 160, 175, 200, 225};
    for (size_t i = 0; i < 12; ++i) EXPECT_EQ(labels[i].rect, (Rect{10, ys[i], 200, 20})) << i;
    EXPECT_EQ(labels[2].text, "Target rpm 4500");
    EXPECT_EQ(labels[3].text, "Current rpm 4500");
    EXPECT_EQ(labels[11].text, "Touch lenght 2.5");
    EXPECT_EQ(labels[0].text.rfind("Target speed ", 0), 0u);
    shown->GUI_debug = false;
    Steps(1);
    // The labels are built anew as the game steps, so one step with the overlay off leaves none.
    EXPECT_TRUE(GUI::Labels().empty());
}
