/*
 * Shows the drive's state on the gauge each frame, and acts on it in one case: a raised Gear_light
 * also leads to the gear change in automatic mode. Lap times are differences on the drive's Clock,
 * with Total_time holding the clock at the end of the last lap, so Save_lap_time has to run once
 * at each lap end. Online, it also sends the lap and starts the winner check, which works from the
 * same lap counters and Total_time.
 */
#include "race/Cauge_scipt.h"

#include <algorithm>
#include <string>

#include "bike/Accelaration.h"
#include "engine/core/Application.h"
#include "engine/core/FindNeighbour.h"
#include "engine/core/FindObjectOfType.h"
#include "engine/core/Inspector.h"
#include "engine/core/math/Mathf.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/Game_manager.h"
#include "game/Object_names.h"
#include "game/Race_time_text.h"
#include "race/Bike_network.h"
#include "bike/Check_road.h"
#include "engine/physics/Rigidbody.h"

namespace {

constexpr kv::Color Band_red{1, 0, 0, 1};
constexpr kv::Color Band_yellow{1, 0.92f, 0.016f, 1};
constexpr kv::Color Band_green{0, 1, 0, 1};

// Full brake on the throttle slider, the far end of the brake arc.
constexpr float Full_brake = -12000;

// Lets callers write to a widget that may be missing from the template without checking it first.
void Set(kv::Text* text, const std::string& value)
{
    if (text) text->text = value;
}

}  // namespace

void Cauge_scipt::Awake()
{
    // The gauge rides on the bike; online, the other rider's bike carries one too.
    Motorcycle = GetComponent<Accelaration>() ? gameObject() : kv::FindNeighbour(Object_names::Motorcycle_root_clone, *this);
    accelearation = Motorcycle ? Motorcycle->GetComponent<Accelaration>() : nullptr;
    game_manager = kv::FindObjectOfType<Game_manager>();
    bike_network = Motorcycle ? Motorcycle->GetComponent<Bike_network>() : nullptr;
    // Without a bike of its own that carries one, the gauge takes whichever Bike_network the scene
    // search returns.
    if (!bike_network) bike_network = kv::FindObjectOfType<Bike_network>();
    road_ = Motorcycle ? Motorcycle->GetComponent<Check_road>() : nullptr;
    body_ = Motorcycle ? Motorcycle->GetComponent<kv::Rigidbody>() : nullptr;
}

// Reads accelearation unchecked; Update returns early when there is none.
float Cauge_scipt::Shown_speed() const
{
    // A tumbling bike is no longer driven, so the drive's speed stands still; the body's
    // own speed is what the rider sees slowing down.
    if (road_ && body_ && road_->Loading_continuepoint) return body_->velocity().magnitude() * 3.6f;  // m/s to km/h
    return accelearation->Current_speed;
}

void Cauge_scipt::Start()
{
    if (chatBase) chatBase->SetActive(false);
    if (Rpm_indicator) Rpm_indicator->SetFillAmount(0);
    if (versus_text) {
        versus_text->gameObject()->SetActive(Online());
        // Stands until Show_playernames puts the names here or Player_left reports the other rider
        // gone.
        if (Online()) versus_text->text = "Waiting opponent";
    }
    if (multiplayerLostPanel) multiplayerLostPanel->SetActive(false);
    Set(Wheelie_timer, "");
}

void Cauge_scipt::Update()
{
    if (!accelearation) return;
    // The bike's own speedometer runs a frame behind the screen, which nobody can see.
    if (Bike_speedometer_speed && Speed_text) Bike_speedometer_speed->text = Speed_text->text;
    if (Bike_speedometer_rpm && Rpm) Bike_speedometer_rpm->text = Rpm->text;
    if (Bike_speedometer_gear && Gear_text) Bike_speedometer_gear->text = Gear_text->text;

    Set(Gear_text, std::to_string(accelearation->Selected_gear));
    // Rounded first, then clamped, so a negative speed reads 0 and the text stays within three
    // digits.
    Set(Speed_text, std::to_string(std::clamp(kv::Mathf::RoundToInt(Shown_speed()), 0, 500)));

    // Never below idle; while the wheel spins, the revs the rider asked for.
    Gauge_rpm = std::max(accelearation->Current_engine_rpm, 1000.0f);
    if (accelearation->Wheel_is_slipping) Gauge_rpm = accelearation->Target_engine_rpm;
    // Only the pictures are skipped when nothing is presented. The digits, the lap time and above
    // all the gear shift below must go on.
    if (!kv::Application::presentationOff()) Show_dials();
    Set(Rpm, std::to_string(kv::Mathf::RoundToInt(Gauge_rpm)));
    // With Clock at 95 and the last lap ended at 60, this shows 35 seconds. While the timer is
    // off, the last text stays.
    if (accelearation->Timer_enabled) Set(timer, Race_time_text(accelearation->Clock - Total_time));
    // The shift light also makes the shift in automatic mode.
    if (accelearation->Gear_light) Flash_gear_light();
}

void Cauge_scipt::Show_dials()
{
    const float g = Gauge_rpm;
    // During a flash Gauge_flash owns the colour; the bands would overwrite its blink every frame.
    // At 7000 both the green and yellow tests pass, and yellow stays.
    if (Rpm_indicator && !Flash_cycle) {
        // Later bands win where they overlap; exactly 10000 falls in none and keeps its colour.
        if (g > 0 && g < 8000) Rpm_indicator->color = Band_green;
        if (g > 6000 && g < 10000) Rpm_indicator->color = Band_yellow;
        if (g > 10000 && g < 18000) Rpm_indicator->color = Band_red;
    }
    if (Rpm_indicator) Rpm_indicator->SetFillAmount(g / accelearation->Max_rpm);
    // Starts within 100 of the limit. Flash_cycle keeps a second flash from starting while one
    // runs, however long the revs stay up there.
    if (g > accelearation->Max_rpm - 100 && !Flash_cycle) Flash_gauge();

    if (Throttle) {
        if (accelearation->Brakes_enabled) {
            Throttle->fillClockwise = false;
            Throttle->color = Band_red;
            float brake = accelearation->Rpm_slider ? accelearation->Rpm_slider->value() : 0.0f;
            // Both values are negative, so a slider at -6000 fills half the arc; without a slider
            // it stays empty.
            Throttle->SetFillAmount(brake / Full_brake);
        } else {
            Throttle->fillClockwise = true;
            Throttle->color = Band_green;
            Throttle->SetFillAmount(accelearation->Target_engine_rpm / accelearation->Max_rpm);
        }
    }
}

void Cauge_scipt::Save_lap_time()
{
    float lap = accelearation ? accelearation->Clock - Total_time : 0.0f;
    // Comes before the winner check because WinGame books differently once Player_left has run.
    if (Online() && Room_player_count() < 2) Player_left();
    std::string lap_text = Race_time_text(lap);
    Set(timer, lap_text);
    // The list has three rows for three laps; a lap past them is still timed and counted.
    kv::Text* row = Lap_time_array >= 0 && Lap_time_array < static_cast<int>(Lap_time.size())
                        ? Lap_time[static_cast<size_t>(Lap_time_array)]
                        : nullptr;
    Set(row, std::to_string(Lap_time_array + 1) + ") Lap " + lap_text);
    // Zero stands for no lap yet, so the first lap is taken as the best.
    if (Best_lap_time == 0 || Best_lap_time > lap) Best_lap_time = lap;
    if (Online()) {
        // Goes out before the counter rises, so the first lap is sent with index 0.
        Send_lap(lap);
        if (row) row->color = Lap_row_colour(Enemy_lap_time_array < Lap_time_array + 1);
        // The check waits before it reads anything, so it sees the counter and Total_time as
        // updated below.
        Check_multiplayer_winner();
    }
    Lap_time_array += 1;
    // Also serves as the rider's race time when ConfirmWinner compares totals.
    if (accelearation) Total_time = accelearation->Clock;
}

// The two counters pick the next row to fill and are also the lap counts the winner check reads,
// so they go back to zero together with the rows.
void Cauge_scipt::Reset_data()
{
    Lap_time_array = 0;
    for (kv::Text* row : Lap_time) Set(row, "");
    Enemy_lap_time_array = 0;
    for (kv::Text* row : Lap_time_enemy) Set(row, "");
    Player_left_bool = false;
    Winner_decided = false;
    Win_or_lose = false;
}

void Cauge_scipt::Flash_gauge() { StartCoroutine(Gauge_flash()); }

kv::Coroutine Cauge_scipt::Gauge_flash()
{
    // Held for the whole 0.15 seconds; after that Show_dials colours the dial by band again.
    Flash_cycle = true;
    co_await kv::WaitForSeconds{0.05f};
    if (Rpm_indicator) Rpm_indicator->color = Band_red;
    co_await kv::WaitForSeconds{0.05f};
    if (Rpm_indicator) Rpm_indicator->color = Band_yellow;
    co_await kv::WaitForSeconds{0.05f};
    Flash_cycle = false;
}

void Cauge_scipt::Flash_gear_light() { StartCoroutine(Gear_light_flash()); }

kv::Coroutine Cauge_scipt::Gear_light_flash()
{
    // Cleared before the first wait, or Update would start another flash, and another shift, on
    // the next frame.
    accelearation->Gear_light = false;
    // A missing game manager counts as automatic, so the gear still changes.
    if (!(game_manager && game_manager->Manual_gears)) accelearation->Gear_change();
    // Even steps are white and odd ones black, so after six steps, about half a second, the light
    // ends dark.
    for (int blink = 0; blink < 6; ++blink) {
        if (Gear_light_image) Gear_light_image->color = blink % 2 == 0 ? kv::Color::white() : kv::Color::black();
        co_await kv::WaitForSeconds{0.08f};
    }
}

void Cauge_scipt::Inspect(kv::Inspector& in)
{
    in.Field("Gauge_rpm", Gauge_rpm);
    in.Field("Flash_cycle", Flash_cycle);
    in.Field("Lap_time_array", Lap_time_array);
    in.Field("Best_lap_time", Best_lap_time);
    in.Field("Total_time", Total_time);
    in.Field("Enemy_lap_time_array", Enemy_lap_time_array);
    in.Field("Player_left_bool", Player_left_bool);
    in.Field("Winner_decided", Winner_decided);
    in.Field("Win_or_lose", Win_or_lose);
    in.Field("Enemy_laptime", Enemy_laptime);
    in.Field("Enemy_total_laps", Enemy_total_laps);
    in.Field("enemyTotalTime", enemyTotalTime);
}
