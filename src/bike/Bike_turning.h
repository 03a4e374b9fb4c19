#pragma once
// The bike's attitude: the steering slider sets a lean, the heading turns at the lean's
// rate, and the visible bike (not the body) pitches in wheelies, under braking and on
// landing. The camera follows the lean and trembles with speed.
#include "engine/core/Component.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector.h"

namespace kv {
class Rigidbody;
class Slider;
}  // namespace kv
class Accelaration;
class Check_road;
class Digital_buttons;
class Slider_script;
class Turning_slider_script;

class Bike_turning : public kv::Component {
    KV_COMPONENT(Bike_turning)
public:
    // Set in the scene.
    kv::GameObject* bike_camera = nullptr;
    kv::GameObject* Camera_parent_object = nullptr;
    kv::GameObject* Wheelie_helper = nullptr;
    float wheelie_intensivity = 10000;

    // Found on waking.
    kv::Slider* rotation_slider = nullptr;
    kv::Slider* Wheelie_slider = nullptr;
    Turning_slider_script* turning_slider_script = nullptr;
    Accelaration* accelaration = nullptr;
    kv::Rigidbody* Motorcycle_root = nullptr;
    Digital_buttons* digital_buttons = nullptr;
    Slider_script* slider_script = nullptr;
    Check_road* check_road = nullptr;

    kv::Vector3 turning_vector;
    float Z_target = 0;
    float smoothVelRef = 0;
    float Wheelie_x_target = 0;
    bool Wheelie_check = false;
    bool Balancing_wheelie = false;
    bool wheelieCrash = false;
    bool Braking_angle_check = false;
    bool Turning_enabled = true;
    bool Landing_detector = false;
    bool Landing_phase = false;
    float Landing_y = 0;
    bool RPM_shake_enabled = false;
    float Slip_shake_mangnitude = 1;
    float Camera_wheelie_pos_x = 0;
    float Camera_wheelie_pos_target_x = -1;
    bool Reseting_wheelie = false;
    kv::Quaternion cameraRotContainer;
    kv::Vector3 Motorcycle_original_rotation;

    void Reset_data();

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;
    void Inspect(kv::Inspector& in) override;

private:
    void Wheelie(float dt);
    void Balancing_wheelie_void(float dt);
    void Undo_wheelie(float dt);
    void Reset_wheelie_cam(float dt);
    void Braking_angle(float dt);
    void Undo_Braking_angle(float dt);
    void Landing(float dt);
    void RPM_shake();
    void Camera_side(float dt);
    void Turn(float dt);
    void Apply_pitch();
    void Show_wheelie_pitch();
    float Steering_value() const;
    float Throttle_value() const;
    bool On_road() const;
};
