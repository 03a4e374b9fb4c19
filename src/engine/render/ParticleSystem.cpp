/*
 * Moves, colours and retires particles on the CPU, then emits new ones. Each Simulate step ages
 * the living first, removes the expired, and only then turns rate and bursts into a count for
 * Emit, so newcomers first move on the following step. Two flags carry the state: emission can end
 * while the system still counts as playing, until its last particle is gone.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Mathf.h"

namespace kv {

void ParticleSystem::OnEnable()
{
    // Each time its object is shown it starts over, as an effect switched on for an event.
    if (!playOnAwake) return;
    // Clearing playing_ makes Play take its restart branch and reset the clock and bursts.
    particles_.clear();
    playing_ = false;
    Play();
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::Play()
{
    // Calling Play during emission changes nothing; after Stop it restarts the cycle but keeps
    // particles still alive.
    if (!playing_ || !emitting_) {
        time_ = 0;
        emitDebt_ = 0;
        burstFired_.assign(bursts.size(), false);
    }
    playing_ = true;
    emitting_ = true;
}

void ParticleSystem::Stop(bool clear)
{
    emitting_ = false;
    if (clear) particles_.clear();
    if (particles_.empty()) playing_ = false;
}

float ParticleSystem::random01()
{
    // Its own stream: cosmetic particles must not shift the game's random numbers.
    if (!seeded_) {
        // Seeded on first use only, so a randomSeed set after the first draw has no effect.
        random_.seed(randomSeed);
        seeded_ = true;
    }
    return static_cast<float>(random_.next() >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Emit(int count)
{
    for (int i = 0; i < count && particleCount() < maxParticles; ++i) spawn();
}

void ParticleSystem::spawn()
{
    Particle p;
    float angle = shapeAngle * Mathf::Deg2Rad * std::sqrt(random01());
    float around = 2 * Mathf::PI * random01();
    Vector3 dir{std::sin(angle) * std::cos(around), std::sin(angle) * std::sin(around), std::cos(angle)};
    // The square root spreads starts evenly over the disc: a draw of 0.25 gives half the radius,
    // which encloses a quarter of the area. Sharing `around` with the direction makes particles
    // lean outwards from where they start.
    float r = shapeRadius * std::sqrt(random01());
    Vector3 offset{r * std::cos(around), r * std::sin(around), 0};
    float speed = startSpeed - startSpeedRandom * random01();
    if (worldSpace) {
        const Transform* t = transform();
        p.position = t->TransformPoint(offset);
        p.velocity = t->TransformDirection(dir) * speed;
    } else {
        p.position = offset;
        p.velocity = dir * speed;
    }
    // The floor keeps the age / lifetime division in Simulate valid.
    p.lifetime = std::max(startLifetime - startLifetimeRandom * random01(), 1e-3f);
    p.startSize = std::max(startSize - startSizeRandom * random01(), 0.0f);
    p.startColor = startColor;
    p.size = p.startSize;
    p.color = Color{startColor.r * colorOverLifetimeStart.r, startColor.g * colorOverLifetimeStart.g,
                    startColor.b * colorOverLifetimeStart.b, startColor.a * colorOverLifetimeStart.a};
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt)
{
    if (dt <= 0) return;
    // Gravity pulls down in world space; a local system sees it through its own rotation.
    Vector3 g = Vector3{0, -9.81f, 0} * gravityModifier;
    if (!worldSpace) g = transform()->InverseTransformDirection(g);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        float f = Mathf::Clamp01(p.age / p.lifetime);
        Color over = Color::Lerp(colorOverLifetimeStart, colorOverLifetimeEnd, f);
        p.color = {p.startColor.r * over.r, p.startColor.g * over.g, p.startColor.b * over.b, p.startColor.a * over.a};
        p.size = p.startSize * Mathf::LerpUnclamped(1.0f, sizeOverLifetimeEnd, f);
    }
    // Removing the dead before emitting frees their places under maxParticles.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (emitting_ && playing_) {
        // Without looping, only time inside the duration emits: at 4.9 s of 5, a 0.3 s step counts
        // as 0.1 s.
        float step = loop ? dt : std::max(std::min(time_ + dt, duration) - time_, 0.0f);
        // Carries fractions between steps: 10 per second at 0.016 s adds 0.16, so the seventh step
        // reaches 1.12, emits one and keeps 0.12.
        emitDebt_ += rateOverTime * step;
        int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        time_ += dt;
        burstFired_.resize(bursts.size(), false);
        // Bursts fire once per cycle, when the cycle clock reaches them.
        auto fireDue = [&] {
            for (size_t i = 0; i < bursts.size(); ++i)
                if (!burstFired_[i] && time_ >= bursts[i].time && (loop || bursts[i].time <= duration)) {
                    n += bursts[i].count;
                    burstFired_[i] = true;
                }
        };
        // Runs before the wrap so bursts late in the cycle are not lost when the flags are
        // cleared. With duration 5, a step to 5.2 wraps to 0.2 and fires a burst at time 0 again;
        // a long step repeats this for each cycle passed.
        fireDue();
        if (loop && duration > 0) {
            while (time_ >= duration) {
                time_ -= duration;
                std::fill(burstFired_.begin(), burstFired_.end(), false);
                fireDue();
            }
        } else if (time_ >= duration) {
            emitting_ = false;
        }
        Emit(n);
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

}  // namespace kv
