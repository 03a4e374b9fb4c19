#include "race/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "bike/Accelaration.h"
#include "bike/Check_road.h"
#include "controls/Digital_buttons.h"
#include "engine/core/Application.h"
#include "engine/core/FindNeighbour.h"
#include "engine/core/FindObjectOfType.h"
#include "engine/core/Inspector.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/math/Mathf.h"
#include "engine/ui/Slider.h"
#include "game/Game_manager.h"
#include "game/Object_names.h"
#include "race/Checkpoint_system.h"
#include "race/Track_layout.h"

namespace {
constexpr float Deg = 3.14159265f / 180.0f;

kv::Vector3 Level(kv::Vector3 v) { return {v.x, 0, v.z}; }

// Radius of the circle through three points seen from above; 0 when they lie in a line.
float Radius_through(kv::Vector3 a, kv::Vector3 b, kv::Vector3 c)
{
    a = Level(a), b = Level(b), c = Level(c);
    float ab = (b - a).magnitude(), bc = (c - b).magnitude(), ca = (a - c).magnitude();
    float cross = std::fabs((b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x));
    if (cross < 1e-4f) return 0;
    return ab * bc * ca / (2 * cross);
}
}  // namespace

void Autopilot::Awake()
{
    game_manager_ = kv::FindObjectOfType<Game_manager>();
    digital_buttons_ = kv::FindObjectOfType<Digital_buttons>();
    throttle_slider_ = kv::FindNeighbour<kv::Slider>(Object_names::Right_slider, *this);
    steering_slider_ = kv::FindNeighbour<kv::Slider>(Object_names::Left_slider, *this);
}

void Autopilot::Start() { Read_path(); }

void Autopilot::Read_path()
{
    Path.clear();
    Path_radius.clear();
    if (auto* layout = kv::FindObjectOfType<Track_layout>(); layout && layout->Centre_points.size() >= 3) {
        Path = layout->Centre_points;
        Path_spacing = layout->Point_spacing;
        Path_radius = layout->Bend_radius;
    } else {
        // No centre line: ride from checkpoint to checkpoint in the order of their names,
        // then to the finish line.
        auto checkpoints = kv::GameObject::FindGameObjectsWithTag("Chackpoint");
        std::sort(checkpoints.begin(), checkpoints.end(), [](kv::GameObject* a, kv::GameObject* b) {
            return a->name.size() != b->name.size() ? a->name.size() < b->name.size() : a->name < b->name;
        });
        for (kv::GameObject* c : checkpoints) Path.push_back(c->transform()->position());
        if (kv::GameObject* line = kv::GameObject::FindWithTag(Object_tags::Lap_finish_line)) Path.push_back(line->transform()->position());
        float total = 0;
        for (size_t i = 0; i < Path.size(); ++i) total += (Path[(i + 1) % Path.size()] - Path[i]).magnitude();
        Path_spacing = Path.empty() ? 2 : total / static_cast<float>(Path.size());
    }
    const size_t n = Path.size();
    if (Path_radius.size() != n) {
        Path_radius.assign(n, 0);
        for (size_t i = 0; n >= 3 && i < n; ++i)
            Path_radius[i] = Radius_through(Path[(i + n - 1) % n], Path[i], Path[(i + 1) % n]);
    }
    path_found_ = false;
}

bool Autopilot::Find_bike()
{
    if (bike_) return true;
    // Asked every frame until the bike is there.
    bike_ = kv::GameObject::Find(Object_names::Motorcycle_root_clone);
    if (!bike_) return false;
    accelaration_ = bike_->GetComponent<Accelaration>();
    check_road_ = bike_->GetComponent<Check_road>();
    checkpoint_system_ = bike_->GetComponent<Checkpoint_system>();
    if (!digital_buttons_) digital_buttons_ = kv::FindObjectOfType<Digital_buttons>();
    return accelaration_ != nullptr;
}

void Autopilot::Update()
{
    if (!Active || !Find_bike() || Path.size() < 3) return;
    const float dt = kv::Time::deltaTime();

    const bool crashed = check_road_ && check_road_->Loading_continuepoint;
    if (crashed && !was_crashed_) {
        ++Respawns;
        kv::Vector3 p = bike_->transform()->position();
        kv::Log::Write("Autopilot crashed at (" + std::to_string(p.x) + ", " + std::to_string(p.z) + "), clock " +
                       std::to_string(accelaration_->Clock));
    }
    if (!crashed && was_crashed_) path_found_ = false;  // put back somewhere else
    was_crashed_ = crashed;

    if (!Race_over && checkpoint_system_ && checkpoint_system_->Finished_laps >= checkpoint_system_->Total_laps) {
        Race_over = true;
        if (Quit_after_race) StartCoroutine(Quit_after_results());
    }
    if (Race_over) {
        Set_steering(0);
        Set_throttle(0, dt);
        return;
    }
    Follow_path(dt);
}

void Autopilot::Track_nearest(kv::Vector3 at, bool anywhere)
{
    const int n = static_cast<int>(Path.size());
    int best = Path_index;
    float best_d = 1e30f;
    auto consider = [&](int i) {
        i = ((i % n) + n) % n;
        float d = Level(Path[static_cast<size_t>(i)] - at).sqrMagnitude();
        if (d < best_d) best_d = d, best = i;
    };
    if (anywhere)
        for (int i = 0; i < n; ++i) consider(i);
    else
        for (int i = Path_index - 5; i <= Path_index + 30; ++i) consider(i);
    Path_index = best;
}

float Autopilot::Speed_for_bends_ahead(float speed_ms) const
{
    const int n = static_cast<int>(Path.size());
    const float yaw_rate = Max_lean * Deg;  // the lean in degrees is the turn rate in deg/s
    float allowed = Top_speed / 3.6f;
    // Far enough ahead to stop from the present speed, and a little more.
    const float horizon = speed_ms * speed_ms / (2 * Braking) + 30;
    const int steps = std::min(n, static_cast<int>(horizon / std::max(Path_spacing, 0.5f)) + 1);
    for (int k = 0; k < steps; ++k) {
        float r = Path_radius[static_cast<size_t>((Path_index + k) % n)];
        if (r <= 0) continue;
        float corner = Corner_margin * yaw_rate * r;
        float d = std::max(0.0f, static_cast<float>(k) * Path_spacing - 4);
        allowed = std::min(allowed, std::sqrt(corner * corner + 2 * Braking * d));
    }
    return std::max(allowed, 20 / 3.6f);
}

void Autopilot::Follow_path(float dt)
{
    if (!accelaration_->Moving_enabled || (check_road_ && check_road_->Touches_terrain)) {
        // Waiting for green, or tumbling: stand ready with the engine just above idle.
        Set_steering(0);
        Set_throttle(3500, dt);
        return;
    }
    kv::Transform* t = bike_->transform();
    const kv::Vector3 pos = t->position();
    Track_nearest(pos, !path_found_);
    path_found_ = true;

    const float v_kmh = accelaration_->Current_speed;
    const float v = v_kmh / 3.6f;
    const int n = static_cast<int>(Path.size());

    // Pure pursuit of a point ahead on the line; the turn it needs is the lean it asks.
    const float lookahead = std::clamp(v * 0.75f, 6.0f, 32.0f);
    const int ahead = std::max(1, static_cast<int>(std::lround(lookahead / std::max(Path_spacing, 0.5f))));
    const kv::Vector3 aim = Path[static_cast<size_t>((Path_index + ahead) % n)];
    kv::Vector3 local = t->InverseTransformDirection(Level(aim - pos));
    const float alpha = std::atan2(local.x, local.z);
    const float distance = std::max(Level(aim - pos).magnitude(), 1.0f);
    const float yaw_rate = 2 * std::sin(alpha) * std::max(v, 3.0f) / distance / Deg;  // deg/s, + to the right
    const float lean = std::clamp(yaw_rate, -Max_lean * 1.3f, Max_lean * 1.3f);
    // A lean to the left (positive slider) turns to the left.
    Set_steering(-lean / 50);

    Target_speed = Speed_for_bends_ahead(v) * 3.6f;
    float throttle;
    if (v_kmh < Target_speed - 3) throttle = accelaration_->Rpm_slider ? accelaration_->Rpm_slider->maxValue : 12000;
    else if (v_kmh < Target_speed + 5) throttle = std::clamp(accelaration_->Engine_rpm_of(Target_speed), 3500.0f, 12000.0f);
    else throttle = -std::clamp((v_kmh - Target_speed) * 700, 2500.0f, 12000.0f);
    Set_throttle(throttle, dt);
}

void Autopilot::Set_throttle(float value, float dt)
{
    const bool buttons = game_manager_ && game_manager_->Digital_throttle_controls && digital_buttons_;
    if (!buttons) {
        if (!throttle_slider_) return;
        float now = throttle_slider_->value();
        // Raised gently: a quick rise from below 3000 to the top is the wheelie gesture.
        if (value > now) value = std::min(value, now + Throttle_rise * dt);
        throttle_slider_->SetValue(value);
        Throttle = throttle_slider_->value();
        return;
    }
    // The buttons: hold the throttle to ramp up, the brake to brake, neither to ease off.
    const float engine = accelaration_ ? accelaration_->Current_engine_rpm : 0.0f;
    const bool want_brake = value < 0;
    const bool want_throttle = !want_brake && value > engine + 300;
    const float now = kv::Time::time();
    if (want_brake != brake_held_) {
        if (want_brake) digital_buttons_->Brake_button_down();
        else digital_buttons_->Brake_button_up();
        brake_held_ = want_brake;
        throttle_held_ = false;
    }
    // Two presses within 0.2 s ask for a wheelie, so presses are kept further apart.
    if (want_throttle && !throttle_held_ && now - last_throttle_press_ > 0.35f) {
        digital_buttons_->Throttle_button_down();
        throttle_held_ = true;
        last_throttle_press_ = now;
    } else if (!want_throttle && throttle_held_) {
        digital_buttons_->Throttle_button_up();
        throttle_held_ = false;
    }
    Throttle = throttle_slider_ ? throttle_slider_->value() : 0;
}

void Autopilot::Set_steering(float value)
{
    value = std::clamp(value, -1.0f, 1.0f);
    Steering = value;
    const bool buttons = game_manager_ && game_manager_->Digital_turning_controls && digital_buttons_;
    if (!buttons) {
        if (steering_slider_) steering_slider_->SetValue(value);
        return;
    }
    // Full lock or nothing: modulate the presses so that on average the slider sits at the
    // asked value; the lean's smoothing does the rest.
    steer_error_ = std::clamp(steer_error_ + value - static_cast<float>(turn_held_), -1.5f, 1.5f);
    int want = steer_error_ > 0.5f ? 1 : steer_error_ < -0.5f ? -1 : 0;
    if (std::fabs(value) < 0.03f) want = 0, steer_error_ = 0;
    if (want == turn_held_) return;
    const bool inverted = game_manager_->Invert_turning;
    // Without the inversion the left button puts the slider at its maximum.
    auto release = [&] {
        if ((turn_held_ > 0) != inverted) digital_buttons_->Conrol_button_left_up();
        else digital_buttons_->Conrol_button_right_up();
    };
    if (turn_held_ != 0) release();
    if (want > 0) {
        if (!inverted) digital_buttons_->Control_button_left_down();
        else digital_buttons_->Control_button_right_down();
    } else if (want < 0) {
        if (!inverted) digital_buttons_->Control_button_right_down();
        else digital_buttons_->Control_button_left_down();
    }
    turn_held_ = want;
}

kv::Coroutine Autopilot::Quit_after_results()
{
    // Long enough for the results panel to show every line and save.
    co_await kv::WaitForSeconds{9.5f};
    kv::Log::Write("Autopilot: race done, " + std::to_string(Respawns) + " respawns");
    kv::Application::Quit();
}

void Autopilot::Inspect(kv::Inspector& in)
{
    in.Field("Active", Active);
    in.Field("Top_speed", Top_speed);
    in.Field("Max_lean", Max_lean);
    in.Field("Corner_margin", Corner_margin);
    in.Field("Braking", Braking);
    in.Field("Throttle_rise", Throttle_rise);
    in.Field("Quit_after_race", Quit_after_race);
    in.Field("Target_speed", Target_speed);
    in.Field("Steering", Steering);
    in.Field("Throttle", Throttle);
    in.Field("Respawns", Respawns);
    in.Field("Path_index", Path_index);
    in.Field("Race_over", Race_over);
}
