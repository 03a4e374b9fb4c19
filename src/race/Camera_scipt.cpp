/*
 * Keeps the camera on the bike in two steps per frame: Update turns the bike's wheelie and slip
 * state into a raw tilt, Rotation_x, and starts the shakes; LateUpdate then moves the resting
 * place and writes the final position. That position is the sum of three separate parts: resting
 * place, wheelie offset and shake offset. The shake coroutines write the position too, but from
 * the same parts, so no offset builds up. Until a bike with an Accelaration is found, Update only
 * searches and LateUpdate does nothing.
 */
#include "race/Camera_scipt.h"

#include <cmath>

#include "bike/Accelaration.h"
#include "bike/Bike_turning.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Inspector.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/math/Mathf.h"
#include "game/Object_names.h"

namespace {

// Maps 350 to -10 and leaves 180 as it is, so that pitches just above and below level compare
// correctly as plain numbers.
float Signed(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

// Yaw of the bike's heading on the ground; a bike tumbling nose up keeps the last one.
bool Ground_yaw(const kv::Transform* t, float& yaw)
{
    kv::Vector3 f = t->forward();
    // Less than 0.1 of the forward direction lies on the ground here, so its angle would jump
    // about; yaw is left untouched and the caller keeps its old value.
    if (f.x * f.x + f.z * f.z < 0.01f) return false;
    // Heading +z gives 0 and heading +x gives 90, the same convention as the sine and cosine in
    // Chase_position.
    yaw = std::atan2(f.x, f.z) * kv::Mathf::Rad2Deg;
    return true;
}

}  // namespace

void Camera_scipt::Start()
{
    // Race scenes create the bike as a copy of the template; the test ground too.
    Find_bike();
    kv::Vector3 e = transform()->eulerAngles();
    Rotation_x = Signed(e.x);
    Rotation_y = Signed(e.y);
    Rotation_z = Signed(e.z);
    Original_rotation_x = Rotation_x;
    // These assignments replace any values given to the wheelie and shake fields before Start.
    wheelie_intensivity = 50;
    Camera_original_position = transform()->position();
    Wheelie_brake_force = 5;
    Shake_magnitude = 0.2f;
    if (accelaration) Snap_behind_bike();
}

bool Camera_scipt::Find_bike()
{
    if (accelaration) return true;
    // Asked every frame until the bike is there.
    Motorcycle = kv::GameObject::Find(Object_names::Motorcycle_root_clone);
    if (!Motorcycle) Motorcycle = kv::GameObject::Find(Object_names::Motorcycle_root);
    accelaration = Motorcycle ? Motorcycle->GetComponent<Accelaration>() : nullptr;
    bike_turning = Motorcycle ? Motorcycle->GetComponent<Bike_turning>() : nullptr;
    // A bike object without an Accelaration counts as not found, so the search goes on next frame.
    return accelaration != nullptr;
}

// Needs Motorcycle to be set. With the default distances and a yaw of 90, the result is 6.5 back
// along x and 2.4 up from the bike.
kv::Vector3 Camera_scipt::Chase_position() const
{
    float yaw = Rotation_y * kv::Mathf::Deg2Rad;
    kv::Vector3 behind{-std::sin(yaw) * Follow_distance, Follow_height, -std::cos(yaw) * Follow_distance};
    return Motorcycle->transform()->position() + behind;
}

void Camera_scipt::Snap_behind_bike()
{
    float yaw = Rotation_y;
    if (Ground_yaw(Motorcycle->transform(), yaw)) Rotation_y = yaw;
    Rotation_z = 0;
    // Making both pitches equal drops any wheelie tilt left over from before the jump.
    Rotation_x = Original_rotation_x = Follow_pitch;
    Camera_original_position = Chase_position();
    // The smoothing speeds belong to the old place; kept, they would carry the camera off its new
    // spot.
    follow_velocity_ = kv::Vector3::zero();
    heading_velocity_ = 0;
    transform()->SetPosition(Camera_original_position);
    Apply_rotation();
}

float Camera_scipt::Shown_tilt() const
{
    float up = Original_rotation_x - Rotation_x;
    // The limit is a divisor below, so zero must leave here; it also turns the shown tilt off.
    // With a limit of 12, a raw tilt of 12 shows as about 9.1 degrees, and one of 92 as
    // practically 12.
    if (up <= 0 || Max_shown_tilt <= 0) return 0;
    // Follows the tilt closely at first and eases off towards the limit.
    return Max_shown_tilt * std::tanh(up / Max_shown_tilt);
}

kv::Vector3 Camera_scipt::Wheelie_offset() const
{
    kv::Vector3 offset;
    if (float tilt = Shown_tilt(); tilt > 0 && Motorcycle) {
        // Swing down round the pivot by the tilt: the camera lowers and looks up at the bike.
        kv::Vector3 pivot = Motorcycle->transform()->position() + kv::Vector3{0, Tilt_pivot_height, 0};
        kv::Vector3 from = Camera_original_position - pivot;
        kv::Vector3 flat{from.x, 0, from.z};
        float back = flat.magnitude();
        float radius = from.magnitude();
        // Straight above or below the pivot there is no direction to swing in, and the division by
        // back would fail.
        if (back > 0.01f) {
            // With the defaults the camera rests 1.4 above the pivot and 6.5 behind it, an
            // elevation of about 12.2 degrees. A shown tilt of 9.1 leaves about 3, which lowers
            // the camera by roughly 1.05 while its distance from the pivot stays the same.
            float elevation = std::atan2(from.y, back) - tilt * kv::Mathf::Deg2Rad;
            kv::Vector3 to = flat * (radius * std::cos(elevation) / back) + kv::Vector3{0, radius * std::sin(elevation), 0};
            offset = to - from;
        }
    }
    if (bike_turning) {
        float yaw = Rotation_y * kv::Mathf::Deg2Rad;
        // The vector is the camera's right on the ground, +x at yaw 0. The side offset applies
        // even when no tilt is shown.
        offset = offset + kv::Vector3{std::cos(yaw), 0, -std::sin(yaw)} * bike_turning->Camera_wheelie_pos_x;
    }
    return offset;
}

void Camera_scipt::Apply_rotation()
{
    transform()->SetEulerAngles({Original_rotation_x - Shown_tilt(), Rotation_y, Rotation_z});
}

void Camera_scipt::Update()
{
    if (!accelaration) {
        if (!Find_bike()) return;
        Snap_behind_bike();
    }
    const float dt = kv::Time::deltaTime();
    // At 50 degrees a second, a wheelie starting from a pitch of 12 passes -80 after about 1.84
    // seconds.
    if (accelaration->wheelie && !Wheelie_brake) {
        Rotation_x -= dt * wheelie_intensivity;
        Apply_rotation();
        if (Rotation_x < -80) Too_much_wheelie();
    }
    if (!accelaration->wheelie && Rotation_x < Original_rotation_x && !Wheelie_brake) {
        Rotation_x += dt * 20;
        Apply_rotation();
    }
    // The brake returns at 100 degrees a second, so 92 degrees take 0.92 seconds and fit into its
    // one second. A last step slightly past the rest pitch does no harm, as Shown_tilt reads it as
    // zero.
    if (Wheelie_brake && Rotation_x < Original_rotation_x) {
        Rotation_x += dt * 20 * Wheelie_brake_force;
        Apply_rotation();
    }
    if (accelaration->Wheel_is_slipping && !Shaking_enabled) StartCoroutine(Shake());
    if (!Rpm_shaking_enabled && !Shaking_enabled && accelaration->Moving_enabled) StartCoroutine(Rpm_Shake());
}

// After the bike has moved this frame: the resting place follows it, the shake rides on top.
void Camera_scipt::LateUpdate()
{
    if (!accelaration || !Motorcycle || kv::Application::presentationOff()) return;
    const float dt = kv::Time::deltaTime();
    float yaw = 0;
    if (Ground_yaw(Motorcycle->transform(), yaw))
        Rotation_y = kv::Mathf::SmoothDampAngle(Rotation_y, yaw, heading_velocity_, Heading_smooth, dt);
    kv::Vector3 target = Chase_position();
    // A put-back after a crash moves the bike far at once: jump with it rather than fly.
    if ((target - Camera_original_position).magnitude() > 40) Snap_behind_bike();
    Camera_original_position = kv::Vector3::SmoothDamp(Camera_original_position, target, follow_velocity_,
                                                       Follow_smooth, dt);
    // The offsets are added only here and never stored in the resting place; otherwise the next
    // frame's smoothing would start from a shaken or tilted position.
    transform()->SetPosition(Camera_original_position + Wheelie_offset() + Shake_offset);
    Apply_rotation();
}

void Camera_scipt::Too_much_wheelie()
{
    // A second timer would overlap the first, whose end would clear the flag too early.
    if (!Wheelie_brake) StartCoroutine(Wheelie_brake_time());
}

kv::Coroutine Camera_scipt::Wheelie_brake_time()
{
    Wheelie_brake = true;
    co_await kv::WaitForSeconds{1.0f};
    Wheelie_brake = false;
}

kv::Coroutine Camera_scipt::Shake()
{
    Shaking_enabled = true;
    Shake_offset = {kv::Random::Range(-1.0f, 1.0f) * Shake_magnitude, kv::Random::Range(-1.0f, 1.0f) * Shake_magnitude, 0};
    transform()->SetPosition(Camera_original_position + Wheelie_offset() + Shake_offset);
    co_await kv::WaitForSeconds{0.02f};
    Shake_offset = kv::Vector3::zero();
    transform()->SetPosition(Camera_original_position + Wheelie_offset());
    co_await kv::WaitForSeconds{0.02f};
    Shaking_enabled = false;
}

kv::Coroutine Camera_scipt::Rpm_Shake()
{
    Rpm_shaking_enabled = true;
    float s = accelaration ? accelaration->Current_speed : 0.0f;
    // The jitter grows with speed: at a Current_speed of 200 it reaches at most 0.1 on each axis.
    Shake_offset = {kv::Random::Range(-0.5f, 0.5f) * s / 1000, kv::Random::Range(-0.5f, 0.5f) * s / 1000, 0};
    transform()->SetPosition(Camera_original_position + Wheelie_offset() + Shake_offset);
    co_await kv::WaitForSeconds{0.02f};
    Shake_offset = kv::Vector3::zero();
    transform()->SetPosition(Camera_original_position + Wheelie_offset());
    co_await kv::WaitForSeconds{0.02f};
    Rpm_shaking_enabled = false;
}

void Camera_scipt::Inspect(kv::Inspector& in)
{
    in.Field("Rotation_x", Rotation_x);
    in.Field("Rotation_y", Rotation_y);
    in.Field("Rotation_z", Rotation_z);
    in.Field("Original_rotation_x", Original_rotation_x);
    in.Field("Camera_original_position", Camera_original_position);
    in.Field("wheelie_intensivity", wheelie_intensivity);
    in.Field("Wheelie_brake_force", Wheelie_brake_force);
    in.Field("Wheelie_brake", Wheelie_brake);
    in.Field("Shake_magnitude", Shake_magnitude);
    in.Field("Shaking_enabled", Shaking_enabled);
    in.Field("Rpm_shaking_enabled", Rpm_shaking_enabled);
    in.Field("Follow_distance", Follow_distance);
    in.Field("Follow_height", Follow_height);
    in.Field("Follow_pitch", Follow_pitch);
    in.Field("Max_shown_tilt", Max_shown_tilt);
}
