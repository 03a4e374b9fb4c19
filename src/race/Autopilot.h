#pragma once
// The rider bot: rides the bike through the same controls as a rider (the two sliders, or
// the throttle, brake and steering buttons when the saved options use them). It follows
// the track's centre line, picks a speed it can turn at from the bends ahead, brakes in
// time for them and never asks for a wheelie. The race scene switches it on for --autopilot;
// the demo mode and the driver of end-to-end runs.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/math/Vector.h"

namespace kv {
class Slider;
}  // namespace kv
class Accelaration;
class Check_road;
class Checkpoint_system;
class Digital_buttons;
class Game_manager;

class Autopilot : public kv::Component {
    KV_COMPONENT(Autopilot)
public:
    bool Active = false;  // set in the scene; tests may set it
    // Tuning, set in the scene.
    float Top_speed = 190;        // km/h on the straights
    float Max_lean = 34;          // degrees the bot leans at most: its yaw rate in deg/s
    float Corner_margin = 0.85f;  // of the speed at which that lean just holds the bend
    float Braking = 7;            // m/s² it plans its braking with
    float Throttle_rise = 20000;  // rpm per second: slow enough that no wheelie gesture is read
    bool Quit_after_race = false;  // set in the scene: end the run once the race is done

    // What it does, for reports and tests.
    float Target_speed = 0;
    float Steering = 0;
    float Throttle = 0;
    int Respawns = 0;
    int Path_index = 0;
    bool Race_over = false;

    // The path it follows: the track's centre line, or the checkpoints when there is none.
    std::vector<kv::Vector3> Path;
    std::vector<float> Path_radius;  // bend radius at each point, 0 on a straight
    float Path_spacing = 2;

    void Awake() override;
    void Start() override;
    void Update() override;
    void Inspect(kv::Inspector& in) override;

private:
    bool Find_bike();
    void Read_path();
    void Follow_path(float dt);
    void Track_nearest(kv::Vector3 at, bool anywhere);
    float Speed_for_bends_ahead(float speed_ms) const;
    void Set_throttle(float value, float dt);
    void Set_steering(float value);
    kv::Coroutine Quit_after_results();

    kv::GameObject* bike_ = nullptr;
    Accelaration* accelaration_ = nullptr;
    Check_road* check_road_ = nullptr;
    Checkpoint_system* checkpoint_system_ = nullptr;
    Digital_buttons* digital_buttons_ = nullptr;
    Game_manager* game_manager_ = nullptr;
    kv::Slider* throttle_slider_ = nullptr;
    kv::Slider* steering_slider_ = nullptr;
    bool was_crashed_ = false;
    bool path_found_ = false;
    // Button modes: what is held, and the steering modulation's running error.
    bool throttle_held_ = false, brake_held_ = false;
    int turn_held_ = 0;  // +1 the button that moves the slider up, -1 down
    float steer_error_ = 0;
    float last_throttle_press_ = -1;
};
