/*
 * Drives the bike along its length, one physics step at a time. FixedUpdate turns the throttle
 * into a target engine speed and that into a target road speed, then moves Current_speed towards
 * it by engine brake, brake or drive, and writes the result to the rigidbody. Engine speed is then
 * worked back from road speed, and the gear light and wheel slip are judged last, so their flags
 * shape the next step. Speeds are in km/h and accelerations in km/h per second. Awake must run
 * first, since it finds the neighbours and records the respawn point.
 */
#include "bike/Accelaration.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "bike/Check_road.h"
#include "bike/Race_start.h"
#include "controls/Digital_buttons.h"
#include "controls/Slider_script.h"
#include "engine/core/FindNeighbour.h"
#include "engine/core/FindObjectOfType.h"
#include "engine/core/Gui.h"
#include "engine/core/Inspector.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Slider.h"
#include "game/Game_manager.h"
#include "game/Object_names.h"
#include "game/Sound_manager.h"
#include "sdk/multiplayer/RealtimeClient.h"

namespace {

// The drive law's own constants: its circle number, m/min to km/h, m/s to km/h.
constexpr float Circle = 3.14f;
// 1000 metres per minute are 60 km/h.
constexpr float Metres_per_minute_to_kmh = 0.06f;
constexpr float Ms_to_kmh = 3.6f;
// The floor for the target engine speed, and the engine speed reported when no ratio is engaged.
constexpr float Idle_rpm = 1000;

}  // namespace

void Accelaration::Awake()
{
    Motorcycle_rigidbody = GetComponent<kv::Rigidbody>();
    Rpm_slider = kv::FindNeighbour<kv::Slider>(Object_names::Right_slider, *this);
    // The test ground has no start lights.
    if (kv::GameObject* lights = kv::GameObject::Find(Object_names::Traffic_lights))
        traffic_lights = lights->GetComponent<Race_start>();
    // Our own road check first: online, the other rider's bike carries one too.
    check_road = GetComponent<Check_road>();
    if (!check_road) check_road = kv::FindObjectOfType<Check_road>();
    sound_manager = kv::FindObjectOfType<Sound_manager>();
    digital_buttons = kv::FindObjectOfType<Digital_buttons>();
    slider_script = kv::FindObjectOfType<Slider_script>();
    game_manager = kv::FindObjectOfType<Game_manager>();

    // Without a rigidbody the model still computes speeds, but no velocity is written.
    if (Motorcycle_rigidbody) Motorcycle_rigidbody->SetCenterOfMass(com);
    Max_rpm = 12000;
    Target_engine_rpm = Idle_rpm;
    Wheel_slip_speed_reduction = 1;
    Selected_gear = 0;
    Clock = 0;
    Throttle_enabled = true;
    End_brake = false;
    // Reset_data puts the bike back here.
    Motorcycle_original_position = transform()->position();
    Motorcycle_originalpos_z = Motorcycle_original_position.z;
    // Engine_brake overwrites the tuned value at the end of a race; Reset_data restores it from
    // this copy.
    Original_engine_brakeforce = Engine_brakeforce;
}

// Starts the clock and releases the bike. While Start_held is set the call does nothing, so a
// caller that holds the start must clear it before calling.
void Accelaration::Start_race()
{
    if (Start_held) return;
    race_started_ = true;
    Timer_enabled = true;
    Moving_enabled = true;
    // Without start lights the offset is zero. Update subtracts it from the network time to get
    // the race time.
    Time_offset = traffic_lights ? traffic_lights->Race_clock_offset() : 0.0;
}

// A missing slider reads as a closed throttle.
float Accelaration::Throttle_value() const { return Rpm_slider ? Rpm_slider->value() : 0.0f; }
float Accelaration::Throttle_max() const { return Rpm_slider ? Rpm_slider->maxValue : Max_rpm; }
// Without a road check the bike counts as airborne, so neither the engine nor the brakes get any
// grip.
bool Accelaration::On_road() const { return check_road && check_road->Touches_road; }

float Accelaration::Road_speed_of(float engine_rpm) const
{
    float R = GearRatio * Final_drive_ratio;
    if (R <= 0) return Current_speed;  // neutral: the wheel rolls at whatever the road speed is
    return engine_rpm * (Circle * Tyre_diameter) / R * Metres_per_minute_to_kmh;
}

// The inverse of Road_speed_of while a ratio is engaged. A standing bike in gear gives 0, not the
// idle speed.
float Accelaration::Engine_rpm_of(float road_speed) const
{
    float R = GearRatio * Final_drive_ratio;
    if (R <= 0) return Idle_rpm;
    return road_speed / Metres_per_minute_to_kmh * R / (Circle * Tyre_diameter);
}

// Zero without a ratio, which also makes Wheel_slip report no slip.
float Accelaration::Wheel_rpm_of(float engine_rpm) const
{
    if (GearRatio <= 0 || Final_drive_ratio <= 0) return 0;
    return engine_rpm / GearRatio / Final_drive_ratio;
}

void Accelaration::Select_gear_ratio()
{
    switch (Selected_gear) {
    case 1: GearRatio = GearRatio_1; break;
    case 2: GearRatio = GearRatio_2; break;
    case 3: GearRatio = GearRatio_3; break;
    case 4: GearRatio = GearRatio_4; break;
    case 5: GearRatio = GearRatio_5; break;
    default:
        if (Selected_gear >= 6) GearRatio = GearRatio_6;
        break;  // neutral keeps the ratio it had
    }
}

// The order matters: a pending respawn comes first, then the throttle and brake state, then the
// speed, and last the values derived from the new speed.
void Accelaration::FixedUpdate()
{
    const float dt = kv::Time::deltaTime();
    // The race is timed in physics steps, so a replay of the same inputs gives the same time.
    if (Timer_enabled) Clock += dt;
    if (Respawn_requested) {
        Respawn_requested = false;
        Reset_data();
    }
    // Touching the terrain counts as a crash and takes the drive away. It is tested after the
    // respawn, so it has the last word in this step.
    if (check_road && check_road->Touches_terrain) Moving_enabled = false;

    float throttle = Throttle_value();
    if (Throttle_enabled && !End_brake) {
        // `wheelie` was set by Wheel_slip in the previous step. With a slider maximum of 12000 the
        // target becomes 62000 rpm, which lifts the target speed far beyond what the throttle
        // alone could ask for.
        Target_engine_rpm = wheelie ? Throttle_max() + 50000 : throttle;
        if (Target_engine_rpm < Idle_rpm) Target_engine_rpm = Idle_rpm;
    } else {
        Target_engine_rpm = Idle_rpm;
    }

    // A slider at or below zero means braking, except in a wheelie. With digital controls the
    // button alone decides, whatever the slider says.
    Brakes_enabled = throttle <= 0 && !wheelie;
    if (digital_buttons && digital_buttons->Digital_throttle_brake_enabled)
        Brakes_enabled = digital_buttons->brake_button_down;

    bool step = true;
    if (!Moving_enabled && !End_brake) {
        // Waiting at the start or crashed: the engine revs freely.
        Current_engine_rpm = Target_engine_rpm;
        step = false;
    }
    // Past the finish the slider is pinned to its minimum and locked. Brake reads the slider
    // again, so that minimum sets the braking force. This happens even when the bike may not move.
    if (step && End_brake) {
        Target_engine_rpm = Idle_rpm;
        if (Rpm_slider) {
            Rpm_slider->SetValue(Rpm_slider->minValue);
            Rpm_slider->interactable = false;
        }
        Brakes_enabled = true;
        if (!Moving_enabled) step = false;
    }

    if (step) {
        if (Target_engine_rpm < Idle_rpm) Target_engine_rpm = Idle_rpm;
        // Must come before the torque and speed lines below, which all use GearRatio.
        Select_gear_ratio();

        const bool on_road = On_road();
        // The curve is keyed in thousands of rpm, so 6000 rpm is looked up at 6.
        Torque = Torque_map_1.Evaluate(Current_engine_rpm / 1000);
        Wheel_torque = on_road ? Torque * GearRatio * Final_drive_ratio : 0.0f;
        Wheel_rpm = Wheel_rpm_of(Current_engine_rpm);
        Target_wheel_rpm = Wheel_rpm_of(Target_engine_rpm);
        Target_speed = Road_speed_of(Target_engine_rpm);

        // Each test sees the speed the one before it left, so if engine braking drops the speed
        // below the target, Drive can still act in the same step.
        if (Current_speed > 0 && Current_speed > Target_speed) Engine_brake(dt);
        if (Brakes_enabled) Brake(dt);
        if (Target_speed > Current_speed && !Brakes_enabled) Drive(dt);

        if (Motorcycle_rigidbody) {
            kv::Vector3 forward = transform()->rotation() * kv::Vector3::forward();
            // The body wants metres per second: 90 km/h becomes 25.
            Motorcycle_moving_vector = forward * (Current_speed / Ms_to_kmh);
            // The vertical part stays with the physics, so gravity and jumps keep working.
            Motorcycle_moving_vector.y = Motorcycle_rigidbody->velocity().y;
            Motorcycle_rigidbody->SetVelocity(Motorcycle_moving_vector);
        }

        // In gear the wheels dictate the engine speed, and the next step reads the torque curve at
        // this value.
        Current_engine_rpm = Engine_rpm_of(Current_speed);
        // In the air Wheel_torque is zero, and any torque at all in another gear would look like a
        // gain.
        if (on_road) Gear_light_function();
        Wheel_slip();
    }

    // Outside the step the asked speed reads as the red line during a wheelie.
    if (wheelie) Target_engine_rpm = Throttle_max();
}

// Ratio 2.55, final drive 3 and force 0.5 take off 2.55 * 3 * 0.5 * 3.6, about 13.8 km/h per
// second. Higher gears have smaller ratios and slow the bike less.
void Accelaration::Engine_brake(float dt)
{
    if (!On_road()) return;
    // This overwrites the tuning field and stays until Reset_data restores it.
    if (End_brake) Engine_brakeforce = 5;
    // Kept negative, like Brake_force: the rate at which the speed falls.
    acceleration = -(GearRatio * Final_drive_ratio * Engine_brakeforce * Ms_to_kmh);
    Current_speed = std::max(0.0f, Current_speed + dt * acceleration);
}

// The slider's negative half is the brake: -2000 gives -10, so the bike loses 10 km/h each second,
// down to a standstill.
void Accelaration::Brake(float dt)
{
    if (!Brakes_enabled || Current_speed <= 0 || !On_road()) return;
    Brake_force = Throttle_value() / 200;
    Current_speed = std::max(0.0f, Current_speed + dt * Brake_force);
}

// A force of 1000 on a mass of 200 gives 5 m/s², or 18 km/h per second. The divisor Wheel_slip
// left in the previous step turns that into 36 in a wheelie (0.5) or 9 with a slipping wheel (2).
void Accelaration::Drive(float dt)
{
    Wheel_force = Wheel_torque / Tyre_diameter;
    acceleration = Wheel_force / Motorcycle_mass * Ms_to_kmh / Wheel_slip_speed_reduction;
    if (!On_road()) acceleration = -1;  // in the air the open throttle only loses speed
    // The air loss must not push a standing bike backwards.
    Current_speed = std::max(0.0f, Current_speed + dt * acceleration);
}

float Accelaration::Torque_at_ratio(float ratio) const
{
    float R = GearRatio * Final_drive_ratio;
    float other = ratio * Final_drive_ratio;
    float rpm = Current_speed / Metres_per_minute_to_kmh * other / (Circle * Tyre_diameter);
    return Torque_map_1.Evaluate(rpm / 1000) * R;
}

// Suggests a change when the neighbouring gear would read more torque from the curve.
// Change_gear_up is the direction Gear_change will take. While Gear_light is on no new suggestion
// is made.
void Accelaration::Gear_light_function()
{
    // Without a game manager the gearbox counts as automatic.
    const bool automatic = !(game_manager && game_manager->Manual_gears);
    if (Selected_gear >= 1 && Selected_gear <= 5 && Target_engine_rpm > Current_engine_rpm && !Gear_light) {
        // Gear 1 looks at entry 0, the ratio of gear 2. Gear 6 is shut out above because nothing
        // follows it.
        const float next[] = {GearRatio_2, GearRatio_3, GearRatio_4, GearRatio_5, GearRatio_6};
        if (Torque_at_ratio(next[Selected_gear - 1]) > Wheel_torque && Current_engine_rpm > Idle_rpm) {
            Gear_light = true;
            // With manual gears the light still comes on, but the direction is left alone.
            if (automatic) Change_gear_up = true;
        }
    }
    if (Selected_gear >= 2 && Selected_gear <= 6 && Target_engine_rpm < Current_engine_rpm && !Gear_light) {
        // Gear 2 looks at entry 0, the ratio of gear 1. Downward suggestions are made only for
        // automatic gears.
        const float previous[] = {GearRatio_1, GearRatio_2, GearRatio_3, GearRatio_4, GearRatio_5};
        if (Torque_at_ratio(previous[Selected_gear - 2]) > Wheel_torque && Current_engine_rpm > Idle_rpm && automatic) {
            Change_gear_up = false;
            Gear_light = true;
        }
    }
}

// The flags are rebuilt from nothing each time, so a wheelie or slip lasts only while its
// conditions hold.
void Accelaration::Wheel_slip()
{
    Wheel_slip_speed_reduction = 1;
    Wheel_is_slipping = false;
    wheelie = false;

    // Metres per minute the wheel is asked to turn; none in neutral.
    float W = Target_wheel_rpm * Circle * Tyre_diameter;
    // At 1000 wheel rpm and a tyre of 1, W is 3140. A speed of 30 km/h is 500 metres per minute,
    // so slip is about 84 percent at friction 1; friction 2 halves it.
    Wheel_slip_percent = W > 0 ? (W - Current_speed / Metres_per_minute_to_kmh) / W * 100 / Friction : 0.0f;

    const bool on_road = On_road();
    if (slider_script && slider_script->Wheelie_enabled && Selected_gear <= 6 && Moving_enabled && !End_brake &&
        Current_speed > 15 && on_road) {
        wheelie = true;
        // Used as a divisor in Drive, so one half doubles the acceleration.
        Wheel_slip_speed_reduction = 0.5f;
    }
    // Launch slip exists only in first gear or neutral, and a wheelie rules it out.
    if (Wheel_slip_percent > 40 && Selected_gear <= 1 && Moving_enabled && !End_brake && !wheelie && on_road &&
        Current_speed > 14) {
        Wheel_is_slipping = true;
        Wheel_slip_speed_reduction = 2;
        wheelie = false;
    }
}

// Shifts one gear in the direction of Change_gear_up, only while the bike may move. The limits
// below apply even when it may not, so a call in neutral then engages first gear.
void Accelaration::Gear_change()
{
    if (Moving_enabled && Change_gear_up) {
        ++Selected_gear;
        if (sound_manager) sound_manager->Play_gear_sound();
    }
    if (Moving_enabled && !Change_gear_up) {
        --Selected_gear;
        if (sound_manager) sound_manager->Play_gear_sound();
    }
    // An upshift from 6 or a downshift from 1 still plays the sound but leaves the gear as it was.
    if (Selected_gear > 6) Selected_gear = 6;
    if (Selected_gear <= 0) Selected_gear = 1;
}

// Returns the bike to its starting place, at rest and in first gear. Clock and Timer_enabled are
// left alone, so the race time runs on through a respawn.
void Accelaration::Reset_data()
{
    wheelie = false;
    // Before the start a reset must not release the bike ahead of the lights.
    Moving_enabled = race_started_;
    Wheel_is_slipping = false;
    if (Rpm_slider) Rpm_slider->SetValue(0);

    if (Motorcycle_rigidbody) {
        // Otherwise the bike would carry its fall or slide into the new position.
        Motorcycle_rigidbody->SetVelocity(kv::Vector3::zero());
        Motorcycle_rigidbody->SetPosition(Motorcycle_original_position);
    } else {
        transform()->SetPosition(Motorcycle_original_position);
    }
    Motorcycle_originalpos_z = transform()->position().z;

    Target_speed = 0;
    Current_speed = 0;
    Target_engine_rpm = Idle_rpm;
    Current_engine_rpm = Idle_rpm;
    Throttle_enabled = true;
    End_brake = false;
    Burnout_time = 0;
    Target_wheel_rpm = 0;
    Engine_brakeforce = Original_engine_brakeforce;
    Selected_gear = 1;
}

void Accelaration::Update()
{
    // Taken up by the next physics step, where the race's inputs are read and recorded.
    if (kv::Input::GetKeyDown(kv::KeyCode::Space)) Respawn_requested = true;

    // Online, the local step clock is checked against the shared time. If the shared time gives
    // 5.0 s, a Clock of 4.8 is moved up to 5.0, while 4.95 is left alone.
    if (game_manager && game_manager->Multiplayer_game && Timer_enabled) {
        float t = static_cast<float>(kv::sdk::RealtimeClient::Time());
        float offset = static_cast<float>(Time_offset);
        // Only ever forward, and only once the lag is worth a visible jump.
        if (t - offset - 0.1f > Clock) {
            kv::Log::Write("Clock corrected from " + kv::ShortestText(Clock) + " to " + kv::ShortestText(t - offset));
            Clock = t - offset;
        }
    }
}

// Draws one caption and value per row; the wider steps in y separate the groups.
void Accelaration::OnGUI()
{
    if (!GUI_debug) return;
    struct Row { float y; const char* caption; float value; };
    const Row rows[] = {
        {10, "Target speed ", Target_speed},         {25, "Current speed ", Current_speed},
        {50, "Target rpm ", Target_engine_rpm},      {65, "Current rpm ", Current_engine_rpm},
        {90, "Engine torque ", Torque},              {105, "Wheel torque ", Wheel_torque},
        {120, "Acceleration ", acceleration},        {145, "Wheel RPM ", Wheel_rpm},
        {160, "Target wheel RPM ", Target_wheel_rpm}, {175, "Wheel_slip_percent ", Wheel_slip_percent},
        {200, "Burn out time ", Burnout_time},       {225, "Touch lenght ", Touch_lenght},
    };
    for (const Row& r : rows) kv::GUI::Label({10, r.y, 200, 20}, r.caption + kv::ShortestText(r.value));
}

// Exposes tuning and state under the members' own names, so renaming one here changes the name
// others must use for it. The torque curve, the neighbours and the flags for a pending respawn and
// a held start are not listed.
void Accelaration::Inspect(kv::Inspector& in)
{
    in.Field("GearRatio_1", GearRatio_1);
    in.Field("GearRatio_2", GearRatio_2);
    in.Field("GearRatio_3", GearRatio_3);
    in.Field("GearRatio_4", GearRatio_4);
    in.Field("GearRatio_5", GearRatio_5);
    in.Field("GearRatio_6", GearRatio_6);
    in.Field("Final_drive_ratio", Final_drive_ratio);
    in.Field("Tyre_diameter", Tyre_diameter);
    in.Field("Engine_brakeforce", Engine_brakeforce);
    in.Field("Motorcycle_mass", Motorcycle_mass);
    in.Field("Friction", Friction);
    in.Field("com", com);
    in.Field("GUI_debug", GUI_debug);
    in.Field("Touch_lenght", Touch_lenght);
    in.Field("Max_rpm", Max_rpm);
    in.Field("Target_speed", Target_speed);
    in.Field("Current_speed", Current_speed);
    in.Field("Target_engine_rpm", Target_engine_rpm);
    in.Field("Current_engine_rpm", Current_engine_rpm);
    in.Field("Torque", Torque);
    in.Field("Selected_gear", Selected_gear);
    in.Field("GearRatio", GearRatio);
    in.Field("Wheel_torque", Wheel_torque);
    in.Field("acceleration", acceleration);
    in.Field("Wheel_rpm", Wheel_rpm);
    in.Field("Target_wheel_rpm", Target_wheel_rpm);
    in.Field("Wheel_force", Wheel_force);
    in.Field("Original_engine_brakeforce", Original_engine_brakeforce);
    in.Field("Wheel_slip_percent", Wheel_slip_percent);
    in.Field("Wheel_slip_speed_reduction", Wheel_slip_speed_reduction);
    in.Field("Wheel_is_slipping", Wheel_is_slipping);
    in.Field("wheelie", wheelie);
    in.Field("Brakes_enabled", Brakes_enabled);
    in.Field("Brake_force", Brake_force);
    in.Field("Moving_enabled", Moving_enabled);
    in.Field("Throttle_enabled", Throttle_enabled);
    in.Field("End_brake", End_brake);
    in.Field("Timer_enabled", Timer_enabled);
    in.Field("Clock", Clock);
    in.Field("Time_offset", Time_offset);
    in.Field("Gear_light", Gear_light);
    in.Field("Change_gear_up", Change_gear_up);
    in.Field("Motorcycle_original_position", Motorcycle_original_position);
    in.Field("Motorcycle_originalpos_z", Motorcycle_originalpos_z);
    in.Field("Motorcycle_moving_vector", Motorcycle_moving_vector);
    in.Field("Burnout_time", Burnout_time);
}
