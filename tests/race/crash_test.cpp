/*
 * Stages a crash at speed and follows the bike until it is back on the road. The ride builds up
 * real speed, then a made-up collision with a gantry post goes straight to Check_road, whose
 * Loading_continuepoint flag marks the crash as running. While it runs, the test records the
 * largest tilt and particle count and compares the gauge with the rigidbody; afterwards the gauge
 * must follow the drive again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "bike/Check_road.h"
#include "support/Race_track.h"

using namespace kv;

namespace {

class Crash : public Race_track {
protected:
    // Rides off at full throttle for `seconds` after green.
    void Ride(float seconds)
    {
        Seconds(6.2f);
        for (float t = 0; t < seconds; t += Frame_time) {
            throttle->SetValue(throttle->maxValue);  // a finger held at the top
            Frames(1);
        }
    }
    float Body_speed() { return bike->GetComponent<Rigidbody>()->velocity().magnitude() * 3.6f; }
    // The text must begin with a number, or stoi throws.
    int Gauge_speed() { return std::stoi(bike->GetComponent<Cauge_scipt>()->Speed_text->text); }
    // Gives 0 degrees upright and 90 lying flat. Rounding can push the dot product just past 1,
    // where acos returns NaN, hence the clamp.
    float Tilt() { return std::acos(std::clamp(Vector3::Dot(bike->transform()->up(), Vector3::up()), -1.0f, 1.0f)) * 57.29578f; }
};

}  // namespace

TEST_F(Crash, TheBikeTumblesSlowsAndThrowsSparksAndDustWhileTheGaugeReadsItsSpeed)
{
    Load();
    Ride(4);
    float start_speed = Body_speed();
    ASSERT_GT(start_speed, 80);
    auto* road = bike->GetComponent<Check_road>();
    // Calling the handler directly makes the crash start at a known moment, without having to
    // steer into the post.
    Collision hit;
    hit.gameObject = GameObject::Find("Gantry_post_left");
    road->OnCollisionEnter(hit);
    ASSERT_TRUE(road->Loading_continuepoint);

    float most_tilt = 0;
    int most_particles = 0;
    for (int frame = 0; frame < 170; ++frame) {  // most of the 3 s
        Frames(1);
        most_tilt = std::max(most_tilt, Tilt());
        int live = 0;
        for (ParticleSystem* p : road->Crash_particles->GetComponentsInChildren<ParticleSystem>()) live += p->particleCount();
        most_particles = std::max(most_particles, live);
        // Samples at frames 10, 30 and so on up to 150; the gauge shows whole numbers, so a
        // difference of 3 km/h is allowed.
        if (frame % 20 == 10) {
            EXPECT_NEAR(Gauge_speed(), Body_speed(), 3) << "the gauge reads the real speed " << frame;
        }
    }
    EXPECT_GT(most_tilt, 60) << "the bike falls over rather than sliding on upright";
    EXPECT_LT(Body_speed(), start_speed * 0.35f) << "and slows";
    EXPECT_GT(most_particles, 30) << "sparks and dust";
    // Carries the run past the end of the 3 s, when the flag must have dropped.
    Seconds(0.4f);
    EXPECT_FALSE(road->Loading_continuepoint);
    EXPECT_NEAR(Gauge_speed(), drive->Current_speed, 1) << "back on the road, the drive's speed again";
}
