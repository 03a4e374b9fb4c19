#pragma once
// Tells road from terrain under the bike every physics step, and puts a crashed bike back
// at its continue point after a 3 s tumble.
#include "engine/core/Component.h"

namespace kv {
class Rigidbody;
}  // namespace kv
class Accelaration;
class Bike_turning;

class Check_road : public kv::Component {
    KV_COMPONENT(Check_road)
public:
    bool Touches_road = false;
    bool Touches_terrain = false;
    bool Loading_continuepoint = false;
    int Terrain_touches = 0;

    Bike_turning* bike_turning = nullptr;
    Accelaration* accelaration = nullptr;
    kv::Rigidbody* Motorcycle_rb = nullptr;
    // Shown while the bike tumbles; set in the scene, may be missing.
    kv::GameObject* Crash_particles = nullptr;
    // Linear drag of the body while it tumbles, so a fall slows down over the ground
    // instead of sliding on at the speed of the crash; set in the scene.
    float Tumble_drag = 0;

    // The put-back sequence; its first step runs within the call that starts it. The tumble
    // is counted in physics steps, so a replayed race puts the bike back on the same step.
    kv::Coroutine Load_continuepoint();
    int Tumble_steps_left = 0;

    void Awake() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const kv::Collision& collision) override;
    void Inspect(kv::Inspector& in) override;

private:
    void Crash();
    void Put_back();
    float Drag_before_tumble = 0;
};
