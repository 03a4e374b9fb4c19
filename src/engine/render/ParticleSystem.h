#pragma once
// Simple CPU particles: a cone emitter along the object's forward axis, emission by rate
// and bursts, gravity, and colour and size over each particle's life. Runs on game time
// in Update, so it pauses with the time scale and steps the same way headless.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector.h"

namespace kv {

struct Particle {
    Vector3 position;  // world space, or local when not simulated in world space
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
    float startSize = 1;
    Color startColor = Color::white();
    float size = 1;  // current, after the size over life
    Color color;     // current, after the colour over life
};

struct ParticleBurst {
    float time = 0;  // seconds into each cycle
    int count = 10;
};

class ParticleSystem : public Component {
    KV_COMPONENT(ParticleSystem)
public:
    // Main
    float duration = 5.0f;  // one emission cycle
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 5.0f;
    float startLifetimeRandom = 0.0f;  // up to this much is taken off each lifetime
    float startSpeed = 5.0f;
    float startSpeedRandom = 0.0f;
    float startSize = 1.0f;
    float startSizeRandom = 0.0f;
    Color startColor = Color::white();
    float gravityModifier = 0.0f;  // times 9.81 m/s² downwards
    int maxParticles = 1000;
    bool worldSpace = true;  // false: particles move with the object
    // Emission
    float rateOverTime = 10.0f;  // per second
    std::vector<ParticleBurst> bursts;
    // Shape: a cone around +Z of the object
    float shapeAngle = 25.0f;   // half angle, degrees
    float shapeRadius = 0.0f;   // particles start on a disc of this radius
    // Over life: start values times these, blended from birth to death
    Color colorOverLifetimeStart = Color::white();
    Color colorOverLifetimeEnd = Color::white();
    float sizeOverLifetimeEnd = 1.0f;
    // Look
    bool additive = false;  // glow (sparks, fire) instead of alpha blending (smoke)
    std::uint32_t randomSeed = 1;

    void OnEnable() override;
    void Update() override;

    void Play();
    // Ends emission; the live particles finish their lives unless `clear`.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    void Emit(int count);
    // Advances the system by `dt` seconds of its own time.
    void Simulate(float dt);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    float time() const { return time_; }

private:
    void spawn();
    float random01();

    std::vector<Particle> particles_;
    RandomState random_;
    bool seeded_ = false;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0;  // into the current cycle
    float emitDebt_ = 0;
    std::vector<bool> burstFired_;
};

}  // namespace kv
