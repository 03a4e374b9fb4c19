/*
 * Works out the bike's lean, heading and pitch in physics steps and poses the visible bike and
 * camera from them. FixedUpdate first handles landing and the end of a wheelie, then smooths the
 * lean, lets at most one wheelie state move the pitch, writes the poses and finally calls Turn.
 * turning_vector holds the body's pitch, the heading and the smoothed lean. Wheelies and braking
 * share Wheelie_x_target, where negative lifts the front. Update only eases the camera's parent,
 * and Check_road calls Reset_data after a crash.
 */
#include "bike/Bike_turning.h"

#include <algorithm>
#include <cmath>

#include "bike/Accelaration.h"
#include "bike/Check_road.h"
#include "controls/Digital_buttons.h"
#include "controls/Slider_script.h"
#include "controls/Turning_slider_script.h"
#include "engine/core/Application.h"
#include "engine/core/FindNeighbour.h"
#include "engine/core/FindObjectOfType.h"
#include "engine/core/Inspector.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Slider.h"
#include "game/Object_names.h"

namespace {
constexpr float Max_lean = 50;           // degrees at full steering deflection
constexpr float Wheelie_steering = 0.3f;  // steering kept during a wheelie: 15 degrees
constexpr float Balance_rpm = 6000;
}  // namespace

void Bike_turning::Awake()
{
    if (kv::GameObject* left = kv::FindNeighbour(Object_names::Left_slider, *this)) {
        rotation_slider = left->GetComponent<kv::Slider>();
        turning_slider_script = left->GetComponent<Turning_slider_script>();
    }
    Wheelie_slider = kv::FindNeighbour<kv::Slider>(Object_names::Wheelie_slider, *this);
    accelaration = GetComponent<Accelaration>();
    Motorcycle_root = GetComponent<kv::Rigidbody>();
    digital_buttons = kv::FindObjectOfType<Digital_buttons>();
    slider_script = kv::FindObjectOfType<Slider_script>();
    // Our own road check first: online, the other rider's bike carries one too.
    check_road = GetComponent<Check_road>();
    if (!check_road) check_road = kv::FindObjectOfType<Check_road>();

    // -5 is the slider's resting value; Undo_wheelie puts it back when a wheelie ends.
    if (Wheelie_slider) Wheelie_slider->SetValue(-5);
    Camera_wheelie_pos_target_x = -1;
    Motorcycle_original_rotation = transform()->eulerAngles();
    Turning_enabled = true;
    // FixedUpdate writes this heading to the body, so without the seed the bike would snap to yaw
    // 0 on its first step.
    turning_vector.y = Motorcycle_original_rotation.y;
}

float Bike_turning::Steering_value() const { return rotation_slider ? rotation_slider->value() : 0.0f; }

// The slider script's slider wins over the one held by accelaration. With neither, the result is
// 0, which lets the front fall while balancing.
float Bike_turning::Throttle_value() const
{
    if (slider_script && slider_script->slider) return slider_script->slider->value();
    return accelaration && accelaration->Rpm_slider ? accelaration->Rpm_slider->value() : 0.0f;
}

bool Bike_turning::On_road() const { return check_road && check_road->Touches_road; }

void Bike_turning::FixedUpdate()
{
    const float dt = kv::Time::deltaTime();
    const bool on_road = On_road();
    const float speed = accelaration ? accelaration->Current_speed : 0.0f;

    // Leaving the road arms the landing dip; it plays once the road is touched again.
    if (!on_road) Landing_detector = true;
    // Terrain stops the steering and the pose writes below until Check_road::Put_back sets
    // Turning_enabled again.
    if (check_road && check_road->Touches_terrain) {
        Turning_enabled = false;
        Landing_detector = true;
        if (accelaration) accelaration->wheelie = false;
    }
    if (on_road && Turning_enabled) {
        if (Landing_detector) Landing(dt);
        else RPM_shake_enabled = true;
    }
    if (Reseting_wheelie) Reset_wheelie_cam(dt);
    // Wheelie_check outlives the wheelie flag, so this runs step after step until the front is
    // down.
    if (!(accelaration && accelaration->wheelie) && Wheelie_check) Undo_wheelie(dt);

    // Z_target is still the previous step's value here, as it is set further down. smoothVelRef
    // carries the smoothing speed from step to step and must not be reused for anything else.
    turning_vector.z = kv::Mathf::SmoothDamp(turning_vector.z, Z_target, smoothVelRef, 0.2f, dt);

    if (Turning_enabled) {
        // Read again: the terrain check above may have ended the wheelie.
        const bool in_wheelie = accelaration && accelaration->wheelie;
        const bool brakes = accelaration && accelaration->Brakes_enabled;
        // Two tests: the step whose lift reaches the balance point balances at once.
        if (in_wheelie && !Balancing_wheelie) Wheelie(dt);
        if (in_wheelie && Balancing_wheelie) Balancing_wheelie_void(dt);

        // The nose dips above 15 and comes back below it; at exactly 15 with the brakes on, the
        // pitch holds.
        if (brakes && speed > 15 && on_road && !in_wheelie) Braking_angle(dt);
        if (brakes) {
            if (Braking_angle_check && speed < 15) Undo_Braking_angle(dt);
        } else if (Braking_angle_check) {
            // With the brakes off and no wheelie, the nose comes back by one step's worth from 15
            // upwards and by two below 15. In a wheelie only the second call can run.
            if (!in_wheelie) Undo_Braking_angle(dt);
            if (Braking_angle_check && speed < 15) Undo_Braking_angle(dt);
        }

        float steering = Steering_value();
        if (accelaration && accelaration->wheelie) steering = std::clamp(steering, -Wheelie_steering, Wheelie_steering);
        // Half deflection, 0.5, asks for a lean of 25 degrees.
        Z_target = steering * Max_lean;
        // Only the target is zeroed, so a slow or airborne bike rights itself through the
        // smoothing instead of snapping upright.
        if (speed < 5 || !on_road) Z_target = 0;

        // The body stays upright: pitch from the physics, heading from here, no roll. The
        // quaternion's own z, read as degrees, keeps the roll within a degree of zero.
        if (Motorcycle_root) {
            kv::Quaternion body = Motorcycle_root->rotation();
            Motorcycle_root->SetRotation(kv::Quaternion::Euler(turning_vector.x, turning_vector.y, body.z));
        }
        // The visible bike carries the pitch and lean that the body does not. The camera takes the
        // opposite pitch and a third of the lean reversed: a lean of 30 gives it -10.
        if (Wheelie_helper) {
            kv::Transform* helper = Wheelie_helper->transform();
            helper->SetLocalRotation(
                kv::Quaternion::Euler(Wheelie_x_target, helper->localRotation().y, turning_vector.z));
        }
        if (bike_camera) {
            kv::Transform* camera = bike_camera->transform();
            camera->SetLocalRotation(
                kv::Quaternion::Euler(-Wheelie_x_target, camera->localRotation().y, -turning_vector.z / 3));
            kv::Vector3 p = camera->localPosition();
            camera->SetLocalPosition({Camera_wheelie_pos_x, p.y, p.z});
        }
    }
    if (RPM_shake_enabled) RPM_shake();
    // The heading turns in physics steps too: the frame rate must not change the line ridden.
    Turn(dt);
}

void Bike_turning::Turn(float dt)
{
    const float speed = accelaration ? accelaration->Current_speed : 0.0f;
    // The pitch is read back from the body so that the next step's SetRotation keeps what the
    // physics did to it. The heading changed below also reaches the body in that next step.
    if (Motorcycle_root) turning_vector.x = Motorcycle_root->rotation().eulerAngles().x;
    // A positive lean turns toward decreasing yaw, at the lean's own rate.
    const float z = turning_vector.z;
    // A lean of 30 degrees lowers the yaw by 30 degrees a second, or 0.6 in a step of 0.02 s. At a
    // speed of 3 or less the heading holds.
    if (speed > 3) turning_vector.y += z > 0 ? -std::fabs(z) * dt : std::fabs(z) * dt;
}

// The camera leans with the bike.
void Bike_turning::Update()
{
    if (kv::Application::presentationOff()) return;
    const float z = turning_vector.z;
    // The camera pitches the same way for both sides: a lean of 30 gives pitch -1.5 and yaw -3, a
    // lean of -30 gives pitch -1.5 and yaw 3. At exactly zero the last target stays.
    if (z > 0) cameraRotContainer = kv::Quaternion::Euler(z / -20, z / -10, 0);
    if (z < 0) cameraRotContainer = kv::Quaternion::Euler(z / 20, z / -10, 0);
    if (Camera_parent_object) {
        kv::Transform* parent = Camera_parent_object->transform();
        // At most 0.1 degree a frame, so the camera trails well behind a quick lean.
        parent->SetLocalRotation(kv::Quaternion::RotateTowards(parent->localRotation(), cameraRotContainer, 0.1f));
    }
}

// Needed besides the pose write in FixedUpdate, which is skipped while Turning_enabled is false;
// Undo_wheelie still has to lower the front then.
void Bike_turning::Apply_pitch()
{
    if (!Wheelie_helper) return;
    kv::Transform* helper = Wheelie_helper->transform();
    kv::Quaternion q = helper->localRotation();
    helper->SetLocalRotation(kv::Quaternion::Euler(Wheelie_x_target, q.y, q.z));
}

void Bike_turning::Show_wheelie_pitch()
{
    if (Wheelie_slider) Wheelie_slider->SetValue(Wheelie_x_target);
}

// Slides the camera away from the steered side, to at most 0.5 off centre, which takes 0.1 s from
// the middle. Steering within 0.1 of centre keeps the last side chosen, so small corrections do
// not swing it across.
void Bike_turning::Camera_side(float dt)
{
    float steering = Steering_value();
    if (steering < -0.1f) Camera_wheelie_pos_target_x = -1;
    if (steering > 0.1f) Camera_wheelie_pos_target_x = 1;
    Camera_wheelie_pos_x = std::clamp(Camera_wheelie_pos_x - 5 * dt * Camera_wheelie_pos_target_x, -0.5f, 0.5f);
}

void Bike_turning::Wheelie(float dt)
{
    // The limit of -21 lies beyond the balance point of -20, so the test below can be met however
    // large the step is.
    Wheelie_x_target = std::clamp(Wheelie_x_target - dt * wheelie_intensivity, -21.0f, 20.0f);
    Apply_pitch();
    Camera_side(dt);
    // Leaves a mark that Undo_wheelie has a pitch to bring down once the wheelie ends.
    Wheelie_check = true;
    Show_wheelie_pitch();
    if (Wheelie_x_target <= -20) Balancing_wheelie = true;
}

// Holds the wheelie on the throttle until the front drops past -5 or the bike loops over at -55.
// At exactly Balance_rpm the pitch stays as it is.
void Bike_turning::Balancing_wheelie_void(float dt)
{
    Camera_side(dt);
    float throttle = Throttle_value();
    if (throttle != Balance_rpm) {
        // Above half throttle the front rises, below it falls, at a third of the lift rate.
        float rate = dt * wheelie_intensivity / 3;
        Wheelie_x_target += throttle < Balance_rpm ? rate : -rate;
        Wheelie_x_target = std::clamp(Wheelie_x_target, -55.0f, 20.0f);
        Apply_pitch();
    }
    Show_wheelie_pitch();
    if (Wheelie_x_target > -5) {
        if (slider_script) slider_script->Wheelie_enabled = false;
        Balancing_wheelie = false;
    }
    // The clamp stops at exactly -55, so this is met on the step that reaches the limit.
    if (Wheelie_x_target <= -55) {
        // Looped over.
        if (slider_script) slider_script->Wheelie_enabled = false;
        Balancing_wheelie = false;
        if (check_road) {
            check_road->Touches_road = true;
            check_road->Touches_terrain = true;
            check_road->StartCoroutine(check_road->Load_continuepoint());
        }
        if (Motorcycle_root) {
            // Comes after the coroutine's first step, which sets angularDrag to 0 and gives the
            // same impulse. A loop-over therefore tumbles with a drag of 5 and a second kick.
            Motorcycle_root->angularDrag = 5;
            Motorcycle_root->AddTorque({3000, 3000, 0}, kv::ForceMode::Impulse);
        }
        // Until Reset_data clears it, Motorcycle_sounds takes a collision with anything for a
        // crash.
        wheelieCrash = true;
    }
}

void Bike_turning::Undo_wheelie(float dt)
{
    kv::Log::Write("Undoing wheelie");
    Reseting_wheelie = true;
    Balancing_wheelie = false;
    // A pitch beyond -20 left from balancing, say -45, goes to -20 in the first step and comes
    // down evenly from there.
    Wheelie_x_target = std::clamp(Wheelie_x_target + dt * wheelie_intensivity, -20.0f, 20.0f);
    if (Wheelie_x_target >= 0) {
        if (Wheelie_slider) Wheelie_slider->SetValue(-5);
        Wheelie_check = false;
        // The button throttle resumes from the engine's own speed.
        bool braking = accelaration && accelaration->Brakes_enabled;
        if (!braking && digital_buttons && accelaration) digital_buttons->Throttle_value = accelaration->Current_engine_rpm;
    }
    Apply_pitch();
}

void Bike_turning::Reset_wheelie_cam(float dt)
{
    // Clamping at zero keeps a step from overshooting: 0.04 less 0.1 becomes 0, not -0.06. The
    // exact comparison with zero below relies on it.
    if (Camera_wheelie_pos_x > 0) Camera_wheelie_pos_x = std::clamp(Camera_wheelie_pos_x - 5 * dt, 0.0f, 1.0f);
    if (Camera_wheelie_pos_x < 0) Camera_wheelie_pos_x = std::clamp(Camera_wheelie_pos_x + 5 * dt, -1.0f, 0.0f);
    if (Camera_wheelie_pos_x == 0) Reseting_wheelie = false;
}

void Bike_turning::Braking_angle(float dt)
{
    // Positive pitch puts the nose down, by 6 degrees at most.
    Wheelie_x_target = std::clamp(Wheelie_x_target + dt * wheelie_intensivity, -20.0f, 6.0f);
    Apply_pitch();
    Braking_angle_check = true;
}

void Bike_turning::Undo_Braking_angle(float dt)
{
    Wheelie_x_target = std::clamp(Wheelie_x_target - dt * wheelie_intensivity, -20.0f, 6.0f);
    // Until this clears, FixedUpdate keeps calling for the dip to be undone.
    if (Wheelie_x_target <= 0) Braking_angle_check = false;
    Apply_pitch();
}

// Drops the visible bike to just below -2 and lifts it back to 0, about 0.1 s each way. It runs
// only on the road, so a bike that takes off midway keeps Landing_y and resumes from there.
void Bike_turning::Landing(float dt)
{
    RPM_shake_enabled = false;
    kv::Transform* helper = Wheelie_helper ? Wheelie_helper->transform() : nullptr;
    auto place = [&] {
        if (!helper) return;
        kv::Vector3 p = helper->localPosition();
        helper->SetLocalPosition({p.x, Landing_y, p.z});
    };
    if (!Landing_phase) {
        Landing_y -= 20 * dt;
        place();
        // The step that passes -2 goes on to make its first rise as well.
        if (Landing_y < -2) Landing_phase = true;
        else return;
    }
    Landing_y += 20 * dt;
    place();
    if (Landing_y >= 0) {
        Landing_phase = false;
        Landing_detector = false;
    }
}

void Bike_turning::RPM_shake()
{
    Slip_shake_mangnitude = accelaration && accelaration->Wheel_is_slipping ? 20.0f : 1.0f;
    const float m = Slip_shake_mangnitude;
    const float s = (accelaration ? accelaration->Current_speed : 0.0f) / 100;
    // Drawn even without a camera parent, so each call uses three random numbers either way.
    float r1 = kv::Random::Range(-0.003f, 0.003f);
    float r2 = kv::Random::Range(-0.003f, 0.003f);
    float r3 = kv::Random::Range(-0.003f, 0.003f);
    // At speed 200 the tremble reaches 0.006, or 0.12 while the wheel slips. Pitch also raises the
    // camera: 20 degrees lifts it by 0.5.
    if (Camera_parent_object)
        Camera_parent_object->transform()->SetLocalPosition(
            {r1 * s * m, s * r2 * m + std::fabs(Wheelie_x_target) / 40, s * r3 * m});
}

void Bike_turning::Reset_data()
{
    Wheelie_x_target = 0;
    Apply_pitch();
    if (rotation_slider) rotation_slider->SetValue(0);
    // Stops the spin of the crash, which would otherwise turn the body away from the rotation set
    // below.
    if (Motorcycle_root) Motorcycle_root->SetAngularVelocity(kv::Vector3::zero());
    turning_vector = kv::Vector3::zero();
    Z_target = 0;
    if (Motorcycle_root) Motorcycle_root->SetRotation(kv::Quaternion::Euler(Motorcycle_original_rotation));
    else transform()->SetRotation(kv::Quaternion::Euler(Motorcycle_original_rotation));
    wheelieCrash = false;
    // Must follow the zeroing above, or the next FixedUpdate would turn the body to yaw 0.
    turning_vector.y = Motorcycle_original_rotation.y;
    if (Camera_parent_object) Camera_parent_object->transform()->SetLocalRotation(kv::Quaternion::identity());
}

void Bike_turning::Inspect(kv::Inspector& in)
{
    in.Field("wheelie_intensivity", wheelie_intensivity);
    in.Field("turning_vector", turning_vector);
    in.Field("Z_target", Z_target);
    in.Field("smoothVelRef", smoothVelRef);
    in.Field("Wheelie_x_target", Wheelie_x_target);
    in.Field("Wheelie_check", Wheelie_check);
    in.Field("Balancing_wheelie", Balancing_wheelie);
    in.Field("wheelieCrash", wheelieCrash);
    in.Field("Braking_angle_check", Braking_angle_check);
    in.Field("Turning_enabled", Turning_enabled);
    in.Field("Landing_detector", Landing_detector);
    in.Field("Landing_phase", Landing_phase);
    in.Field("Landing_y", Landing_y);
    in.Field("RPM_shake_enabled", RPM_shake_enabled);
    in.Field("Slip_shake_mangnitude", Slip_shake_mangnitude);
    in.Field("Camera_wheelie_pos_x", Camera_wheelie_pos_x);
    in.Field("Camera_wheelie_pos_target_x", Camera_wheelie_pos_target_x);
    in.Field("Reseting_wheelie", Reseting_wheelie);
    in.Field("cameraRotContainer", cameraRotContainer);
    in.Field("Motorcycle_original_rotation", Motorcycle_original_rotation);
}
