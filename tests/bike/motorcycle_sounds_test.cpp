/*
 * Checks the engine, wind, skid and crash sounds of the bike against revs, speed, contact and
 * collisions. Loading freezes the gauge and the drive, so values written by a test stay until the
 * next step, in which the sounds component reads them and updates its audio sources. Continuous
 * sounds are judged by clip, pitch, volume and playback time. Crashes are counted in the audio
 * system's list of one-shots, which keeps growing during a test. Only the ride into the obstacle
 * switches gauge and drive back on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bike/Motorcycle_sounds.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collision.h"
#include "race/Cauge_scipt.h"
#include "scenes/Sound_clips.h"
#include "support/Bike_ground.h"

using namespace kv;

namespace {

// The bike's sounds as the bike template wires them, with the revs, speed and contact set
// by the test: the gauge, the drive and the road check are switched off.
class Sounds : public Bike_ground {
protected:
    Motorcycle_sounds* sounds = nullptr;
    Cauge_scipt* gauge = nullptr;
    AudioSource* engine = nullptr;
    AudioSource* wind = nullptr;
    AudioSource* skid = nullptr;
    AudioSource* crash = nullptr;

    // A failed ASSERT here leaves only this helper, not the calling test, so the source pointers
    // would then still be null.
    void Load_sounds()
    {
        Load();
        // Gauge and drive still run during this first step; they are frozen only after it.
        Steps(1);
        sounds = bike->GetComponent<Motorcycle_sounds>();
        ASSERT_NE(sounds, nullptr);
        gauge = bike->GetComponent<Cauge_scipt>();
        gauge->SetEnabled(false);
        drive->SetEnabled(false);
        engine = Source("Engine_sound");
        wind = Source("Wind_sound");
        skid = Source("Wheel_skid_sound");
        crash = Source("Crash_sound");
    }

    // Uses EXPECT because a fatal assertion needs a function returning void. Yields null when the
    // child is missing.
    AudioSource* Source(const char* name)
    {
        Transform* object = bike->transform()->Find(name);
        EXPECT_NE(object, nullptr) << name;
        return object ? object->gameObject()->GetComponent<AudioSource>() : nullptr;
    }

    // The step does two things: it lets the sounds react to the revs and it plays one frame of
    // audio at the resulting pitch. The playback time test counts on both.
    void Revs(float rpm)
    {
        gauge->Gauge_rpm = rpm;
        Steps(1);
    }

    // Calls the handler directly, without physics, so no time passes and the bike does not move.
    // Only the other object and its tag are filled in.
    void Collide_with(const char* tag)
    {
        GameObject* other = GameObject::Create(std::string("Hit_") + tag);
        other->tag = tag;
        Collision hit;
        hit.gameObject = other;
        sounds->OnCollisionEnter(hit);
    }

    // Counts everything since the scene was loaded; tests with several cases compare the count
    // before and after.
    int Crash_sounds() const
    {
        int n = 0;
        for (auto& shot : AudioSystem::Get().oneShots) n += shot.object == "Crash_sound" && shot.clip == "Crash";
        return n;
    }
};

}  // namespace

TEST_F(Sounds, EngineStartsOnTheLowLoop)
{
    Load_sounds();
    // The single step taken while loading is enough to have the loop running.
    EXPECT_TRUE(engine->isPlaying());
    EXPECT_EQ(engine->clip, Sound_clips::Engine_low());
    EXPECT_TRUE(engine->loop);
}

// Pitch is 1 + 2 * (rpm - Clip_rpm_min) / 6000, so each loop climbs from 1 to 3 over its own 6000
// rpm. On the low loop 1000 gives 1.33; on the high one 12000 gives 3.
TEST_F(Sounds, LoopAndPitchFollowTheGaugeRevs)
{
    Load_sounds();
    auto low = Sound_clips::Engine_low(), high = Sound_clips::Engine_high();
    struct Case { float before, rpm; bool high; float rpm_min, pitch; } cases[] = {
        {1000, 6000, false, 0, 3},                  // exactly at the change: the low loop stays
        {9000, 6000, true, 6000, 1},                // ... and so does the high one
        {1000, 6001, true, 6000, 1 + 2.0f / 6000},  // just over: high loop from pitch 1
        {1000, 12000, true, 6000, 3},
        {1000, 15000, true, 6000, 3},  // past the red line in a wheelie: held at 3
        {9000, 1000, false, 0, 1 + 1.0f / 3},
        {9000, 5999, false, 0, 1 + 2 * 5999.0f / 6000},
        {3000, 0, false, 0, 1},  // the gauge before its first reading
    };
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " then " << c.rpm << " rpm");
        // The loop chosen at exactly 6000 depends on the one already playing, so each case first
        // brings the engine to a known side.
        Revs(c.before);
        Revs(c.rpm);
        EXPECT_EQ(engine->clip, c.high ? high : low);
        EXPECT_EQ(sounds->Clip_rpm_min, c.rpm_min);
        EXPECT_NEAR(engine->pitch, c.pitch, 1e-5);
        EXPECT_TRUE(engine->isPlaying());
    }
    Revs(15000);
    // 15000 works out at 4 here, while the source itself is held at 3.
    EXPECT_NEAR(sounds->Pitch_value, 1 + 2 * 9000.0f / 6000, 1e-5);  // kept before the clamp
}

// Playback time shows whether a loop was restarted: it advances by pitch times Dt each frame and
// begins again at zero only on a change of clip.
TEST_F(Sounds, LoopRestartsWhenItChangesAndRunsOnWhileItDoesNot)
{
    Load_sounds();
    Revs(3000);
    Revs(9000);  // changed this frame: one frame heard at pitch 2
    EXPECT_NEAR(engine->time(), 2 * Dt, 1e-5);
    Revs(9000);
    Revs(10500);
    float length = engine->clip->length();
    // Frames at pitch 2, 2 and 2.5 add up to 6.5 * Dt, or 0.13 s. The remainder by the clip's
    // length allows for the loop wrapping round.
    EXPECT_NEAR(engine->time(), std::fmod(2 * Dt + 2 * Dt + 2.5f * Dt, length), 1e-4);
    Revs(3000);  // back to the low loop at pitch 2
    EXPECT_NEAR(engine->time(), 2 * Dt, 1e-5);
}

// Volume is speed / 300, held at 1: 150 gives 0.5, and 450 stays at 1. Touching road or terrain
// silences it, except that a wheelie counts like flight although the road is still touched.
TEST_F(Sounds, WindOnlyInTheAirOrInAWheelie)
{
    Load_sounds();
    // The source keeps running from the start; on the ground it is silent through its volume, not
    // stopped.
    EXPECT_TRUE(wind->isPlaying());
    struct Case { const char* where; float speed; bool road, terrain, wheelie; float volume; } cases[] = {
        {"road", 150, true, false, false, 0},        {"road", 400, true, false, false, 0},
        {"terrain", 200, false, true, false, 0},     {"air", 300, false, false, false, 1},
        {"air", 450, false, false, false, 1},        {"air", 150, false, false, false, 0.5f},
        {"air", 0, false, false, false, 0},          {"wheelie", 150, true, false, true, 0.5f},
        {"wheelie", 330, true, false, true, 1},
    };
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.where << " at " << c.speed);
        Hold_contact(c.road);
        road->Touches_terrain = c.terrain;
        drive->Current_speed = c.speed;
        drive->wheelie = c.wheelie;
        Steps(1);
        EXPECT_FLOAT_EQ(wind->volume, c.volume);
    }
}

TEST_F(Sounds, SkidPlaysOnWhileTheWheelSpinsAndStopsWithIt)
{
    Load_sounds();
    EXPECT_FALSE(skid->isPlaying());
    drive->Wheel_is_slipping = true;
    Steps(1);
    ASSERT_TRUE(skid->isPlaying());
    Steps(4);
    // The starting step plus four more. A restart in every frame would leave the time at a single
    // Dt.
    EXPECT_NEAR(skid->time(), 5 * Dt, 1e-5);  // started once, not every frame
    drive->Wheel_is_slipping = false;
    Steps(1);
    EXPECT_FALSE(skid->isPlaying());
}

// Terrain and obstacle hits always count as hard. Touching the road sounds only after a loop over,
// when the rider comes down on it.
TEST_F(Sounds, CrashSoundsOnHardHitsAndLoopOversOnly)
{
    Load_sounds();
    struct Case { const char* tag; bool looped_over; bool sounds; } cases[] = {
        {"Terrain", false, true}, {"Obstacle", false, true}, {"Road", false, false},
        {"Untagged", false, false}, {"Road", true, true},
    };
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.tag << (c.looped_over ? " after looping over" : ""));
        // A crash still playing from the previous case would suppress this one.
        crash->Stop();
        lean->wheelieCrash = c.looped_over;
        int before = Crash_sounds();
        Collide_with(c.tag);
        EXPECT_EQ(Crash_sounds() - before, c.sounds ? 1 : 0);
    }
}

// Hits arriving during the clip are dropped, not queued: two of them 0.2 s in add nothing to the
// count, and only a hit after the clip has ended is heard.
TEST_F(Sounds, CrashNeverOverlapsItself)
{
    Load_sounds();
    Collide_with("Obstacle");
    ASSERT_EQ(Crash_sounds(), 1);
    Steps(10);
    Collide_with("Terrain");
    Collide_with("Obstacle");
    EXPECT_EQ(Crash_sounds(), 1);
    // Once it has died away, the next hit is heard again.
    Steps(static_cast<int>(Sound_clips::Crash()->length() / Dt) + 2);
    EXPECT_FALSE(crash->isPlaying());
    Collide_with("Terrain");
    EXPECT_EQ(Crash_sounds(), 2);
}

TEST_F(Sounds, RidingIntoTheObstacleSoundsOneCrash)
{
    Load_sounds();
    // The real ride needs live speed and revs again, which loading had frozen.
    gauge->SetEnabled(true);
    drive->SetEnabled(true);
    body->SetPosition({40, 0.02f, 770});
    Open_throttle(9000);
    int steps = 0;
    // At most 500 steps, 10 s, so a bike that misses the obstacle fails the assertion instead of
    // hanging the test.
    while (!road->Loading_continuepoint && steps < 500) {
        Steps(1);
        ++steps;
    }
    ASSERT_TRUE(road->Loading_continuepoint) << "never reached the obstacle";
    // The tumble bumps the ground again and again while the sound plays.
    Steps(static_cast<int>(1.5f / Dt));
    // The 1.5 s ends well before the bike is put back on the road three seconds after the crash.
    EXPECT_EQ(Crash_sounds(), 1);
}

// The second case raises both the asked and the actual revs, the third only the actual ones; each
// has to be louder by more than 0.1. Starting from 0 also demands that idling is audible.
TEST_F(Sounds, EngineGrowsLouderWithRevsAndThrottle)
{
    Load_sounds();
    struct Case { float asked, revs; } cases[] = {{1000, 1000}, {12000, 4000}, {12000, 12000}};
    float last = 0;
    for (auto c : cases) {
        // Stays as written because the disabled drive does not recompute it during the step.
        drive->Target_engine_rpm = c.asked;
        Revs(c.revs);
        EXPECT_GT(engine->volume, last + 0.1f) << c.asked << " asked at " << c.revs << " rpm";
        last = engine->volume;
    }
    EXPECT_LE(last, 1.0f);
}
