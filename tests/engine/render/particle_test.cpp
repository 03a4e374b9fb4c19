/*
 * Steps the whole engine in 0.02 s ticks and checks what a particle system has emitted, moved and
 * aged by then. The fixture's SetUp zeroes emission rate, speed and cone angle, so particles come
 * from Emit or from what a test switches on. Tests set the fields first, then call Emit or Play,
 * then run() and read the particles back.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/ParticleSystem.h"

using namespace kv;

namespace {

// A system that only emits when told to, stepped by the engine at 50 frames a second.
struct Particles : ::testing::Test {
    ParticleSystem* ps = nullptr;
    void SetUp() override
    {
        GameObject* go = GameObject::Create("Exhaust");
        go->transform()->SetPosition({1, 2, 3});
        ps = go->AddComponent<ParticleSystem>();
        ps->rateOverTime = 0;
        ps->startLifetime = 1;
        ps->startSpeed = 0;
        ps->shapeAngle = 0;
    }
    static void run(float seconds)
    {
        // Adding 0.5 rounds to the nearest tick; a product landing just under 48 would otherwise
        // be cut to 47.
        for (int i = 0; i < static_cast<int>(seconds * 50 + 0.5f); ++i) Engine::Get().Tick(0.02f);
    }
};

}  // namespace

TEST_F(Particles, AParticleLivesItsLifetimeOnGameTime)
{
    ps->Emit(10);
    EXPECT_EQ(ps->particleCount(), 10);
    EXPECT_EQ(ps->particles()[0].position, (Vector3{1, 2, 3}));
    run(0.96f);
    EXPECT_EQ(ps->particleCount(), 10);
    // Paused game time stops the particles too.
    Time::SetTimeScale(0);
    run(1);
    EXPECT_EQ(ps->particleCount(), 10);
    Time::SetTimeScale(1);
    // Three more ticks make 51 on running time, 1.02 s against a lifetime of 1 s.
    run(0.06f);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Particles, EmissionRateAndTheEndOfAOneShotCycle)
{
    ps->loop = false;
    ps->duration = 0.5f;
    ps->rateOverTime = 20;
    // Longer than the run, so none die and the count is the total emitted: 20 * 0.5 = 10.
    ps->startLifetime = 10;
    ps->Play();
    run(2);
    EXPECT_EQ(ps->particleCount(), 10) << "20 a second for half a second";
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying()) << "still playing while particles live";
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(Particles, BurstsFireOncePerCycle)
{
    ps->duration = 1;
    ps->loop = true;
    ps->startLifetime = 100;
    // Not in time order: the result must not depend on a sorted list.
    ps->bursts = {{0.5f, 3}, {0.0f, 1}};
    ps->Play();
    run(2.6f);
    // Cycles start at 0, 1 and 2 s (one each), bursts at 0.5, 1.5 and 2.5 s (three each).
    EXPECT_EQ(ps->particleCount(), 12);
}

TEST_F(Particles, GravitySpeedAndOverLifetimeValues)
{
    ps->startSpeed = 4;
    ps->gravityModifier = 1;
    ps->startSize = 2;
    ps->sizeOverLifetimeEnd = 0;
    ps->startColor = Color{1, 0.5f, 0, 1};
    ps->colorOverLifetimeEnd = Color{1, 1, 1, 0};
    ps->transform()->SetEulerAngles({-90, 0, 0});  // emit straight up
    ps->Emit(1);
    run(0.5f);
    const Particle& p = ps->particles().at(0);
    EXPECT_NEAR(p.velocity.y, 4 - 9.81f * 0.5f, 1e-3f);
    // The curve gives 2.774 here; 25 steps of 0.02 s stray from it by about 0.5 * 9.81 * 0.5 *
    // 0.02 = 0.049, inside the tolerance.
    EXPECT_NEAR(p.position.y, 2 + 4 * 0.5f - 0.5f * 9.81f * 0.25f, 0.06f);  // Euler steps land near the curve
    EXPECT_NEAR(p.size, 1.0f, 1e-4f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-4f);
    EXPECT_NEAR(p.color.g, 0.5f, 1e-4f) << "start colour times the colour over life";
}

TEST_F(Particles, TheCapHoldsAndTheSeedRepeats)
{
    ps->maxParticles = 5;
    ps->Emit(50);
    EXPECT_EQ(ps->particleCount(), 5);

    auto spray = [](std::uint32_t seed) {
        GameObject* go = GameObject::Create("Spray");
        auto* s = go->AddComponent<ParticleSystem>();
        s->randomSeed = seed;
        s->shapeAngle = 40;
        s->Emit(3);
        return s->particles()[2].velocity;
    };
    EXPECT_EQ(spray(9), spray(9));
    EXPECT_NE(spray(9), spray(10));
}
