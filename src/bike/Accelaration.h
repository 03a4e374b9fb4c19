#pragma once
// The bike's longitudinal model: engine, six gears, torque curve, engine brake, brakes,
// launch slip and the wheelie boost. It works in road speed and writes the body's
// horizontal velocity from it every physics step.
#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/math/Vector.h"

namespace kv {
class Rigidbody;
class Slider;
}  // namespace kv
class Check_road;
class Digital_buttons;
class Game_manager;
class Race_start;
class Slider_script;
class Sound_manager;

class Accelaration : public kv::Component {
    KV_COMPONENT(Accelaration)
public:
    // Tuning, set in the scene.
    float GearRatio_1 = 2.55f, GearRatio_2 = 1.79f, GearRatio_3 = 1.39f;
    float GearRatio_4 = 1.15f, GearRatio_5 = 1.0f, GearRatio_6 = 0.9f;
    float Final_drive_ratio = 3.0f;
    float Tyre_diameter = 1.0f;
    float Engine_brakeforce = 0.5f;
    // Never meant to stay at these: the scene gives the real ones. Non-zero so that a bare
    // component cannot divide by zero.
    float Motorcycle_mass = 1.0f;
    float Friction = 1.0f;
    kv::AnimationCurve Torque_map_1;
    kv::Vector3 com;
    bool GUI_debug = false;
    float Touch_lenght = 0;

    // Fixed when the component wakes.
    float Max_rpm = 12000;

    // State.
    float Target_speed = 0;
    float Current_speed = 0;
    float Target_engine_rpm = 1000;
    float Current_engine_rpm = 0;
    float Torque = 0;
    int Selected_gear = 0;
    float GearRatio = 0;
    float Wheel_torque = 0;
    float acceleration = 0;
    float Wheel_rpm = 0, Target_wheel_rpm = 0;
    float Wheel_force = 0;
    float Original_engine_brakeforce = 0;
    float Wheel_slip_percent = 0;
    float Wheel_slip_speed_reduction = 1;
    bool Wheel_is_slipping = false;
    bool wheelie = false;
    bool Brakes_enabled = false;
    float Brake_force = 0;
    bool Moving_enabled = false;
    bool Throttle_enabled = true;
    bool End_brake = false;
    bool Timer_enabled = false;
    float Clock = 0;
    bool Respawn_requested = false;  // the reset key, held over to the next physics step
    bool Start_held = false;         // a replay gives the green itself, not the lights
    double Time_offset = 0;
    bool Gear_light = false;
    bool Change_gear_up = false;
    kv::Vector3 Motorcycle_original_position;
    float Motorcycle_originalpos_z = 0;
    kv::Vector3 Motorcycle_moving_vector;
    float Burnout_time = 0;

    // Neighbours, found on waking; any of the scene-level ones may be missing.
    kv::Rigidbody* Motorcycle_rigidbody = nullptr;
    kv::Slider* Rpm_slider = nullptr;
    Race_start* traffic_lights = nullptr;
    Check_road* check_road = nullptr;
    Sound_manager* sound_manager = nullptr;
    Digital_buttons* digital_buttons = nullptr;
    Slider_script* slider_script = nullptr;
    Game_manager* game_manager = nullptr;

    void Start_race();
    void Reset_data();
    void Gear_change();

    // Gearing through the selected ratio. In neutral the wheel is not coupled to the
    // engine: no road speed follows from an engine speed and the engine idles.
    float Road_speed_of(float engine_rpm) const;
    float Engine_rpm_of(float road_speed) const;
    float Wheel_rpm_of(float engine_rpm) const;

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;
    void OnGUI() override;
    void Inspect(kv::Inspector& in) override;

private:
    void Select_gear_ratio();
    void Engine_brake(float dt);
    void Brake(float dt);
    void Drive(float dt);
    void Gear_light_function();
    void Wheel_slip();
    float Torque_at_ratio(float ratio) const;
    float Throttle_value() const;
    float Throttle_max() const;
    bool On_road() const;

    // Start_race has been called; a reset before it keeps the bike at the start.
    bool race_started_ = false;
};
