#pragma once
// The race camera on "Main Camera": follows the created bike from behind and above,
// smoothly, tilts up while the bike rides a wheelie (with a quick swing back past 80
// degrees), shakes while the rear wheel spins and jitters with speed once the bike may move.
// The wheelie tilt is shown as a swing down and round the bike that eases off towards
// Max_shown_tilt, so however far Rotation_x runs the bike and the road ahead stay in view;
// the bike's wheelie side offset moves the camera sideways.
#include "engine/core/Component.h"
#include "engine/core/math/Vector.h"

class Accelaration;
class Bike_turning;

class Camera_scipt : public kv::Component {
    KV_COMPONENT(Camera_scipt)
public:
    kv::GameObject* Motorcycle = nullptr;
    Accelaration* accelaration = nullptr;
    Bike_turning* bike_turning = nullptr;

    float Rotation_x = 0, Rotation_y = 0, Rotation_z = 0;
    float Original_rotation_x = 0;
    // Where the camera rests: the chase position this frame. Shakes move away from it and
    // come back to it.
    kv::Vector3 Camera_original_position;
    float wheelie_intensivity = 50;
    float Wheelie_brake_force = 5;
    bool Wheelie_brake = false;
    float Shake_magnitude = 0.2f;
    bool Shaking_enabled = false;
    bool Rpm_shaking_enabled = false;

    // The chase, set in the scene.
    float Follow_distance = 6.5f;
    float Follow_height = 2.4f;
    float Follow_pitch = 12;       // degrees down at rest
    float Follow_smooth = 0.12f;   // seconds to close most of a gap
    float Heading_smooth = 0.25f;  // seconds to swing round behind a turning bike
    // The wheelie tilt as shown: at most this many degrees, about this point above the
    // bike's contact with the road.
    float Max_shown_tilt = 12;
    float Tilt_pivot_height = 1.0f;

    // Offset of the running shake or jitter from the resting position.
    kv::Vector3 Shake_offset;

    // Degrees the view is pitched up by the wheelie tilt (0 at rest).
    float Shown_tilt() const;

    void Too_much_wheelie();

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void Inspect(kv::Inspector& in) override;

private:
    bool Find_bike();
    void Snap_behind_bike();
    kv::Vector3 Chase_position() const;
    // From the resting place to where the wheelie tilt and side offset put the camera.
    kv::Vector3 Wheelie_offset() const;
    void Apply_rotation();
    kv::Coroutine Shake();
    kv::Coroutine Rpm_Shake();
    kv::Coroutine Wheelie_brake_time();

    float heading_velocity_ = 0;
    kv::Vector3 follow_velocity_;
};
