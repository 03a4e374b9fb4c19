#include "race/Cauge_scipt.h"

#include <algorithm>

#include "bike/Accelaration.h"
#include "engine/core/Engine.h"
#include "engine/core/Inspector.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Game_manager.h"
#include "game/Race_time_text.h"

void Cauge_scipt::Awake()
{
    Motorcycle = kv::GameObject::Find("Motorcycle_root(Clone)");
    accelearation = Motorcycle ? Motorcycle->GetComponent<Accelaration>() : nullptr;
    game_manager = kv::FindObjectOfType<Game_manager>();
}

void Cauge_scipt::Update()
{
    if (!accelearation) return;
    // Never below idle; while the wheel spins, the revs the rider asked for.
    Gauge_rpm = std::max(accelearation->Current_engine_rpm, 1000.0f);
    if (accelearation->Wheel_is_slipping) Gauge_rpm = accelearation->Target_engine_rpm;
    if (timer && accelearation->Timer_enabled) timer->text = Race_time_text(accelearation->Clock - Total_time);
    if (accelearation->Gear_light) Flash_gear_light();
}

void Cauge_scipt::Save_lap_time()
{
    const float clock = accelearation ? accelearation->Clock : 0.0f;
    const float lap = clock - Total_time;
    const std::string text = Race_time_text(lap);
    if (timer) timer->text = text;
    // Three rows for three laps; a lap beyond them is still timed.
    if (Lap_time_array >= 0 && Lap_time_array < static_cast<int>(Lap_time.size()) && Lap_time[Lap_time_array])
        Lap_time[Lap_time_array]->text = std::to_string(Lap_time_array + 1) + ") Lap " + text;
    if (Best_lap_time == 0 || Best_lap_time > lap) Best_lap_time = lap;
    ++Lap_time_array;
    Total_time = clock;
}

void Cauge_scipt::Flash_gear_light() { StartCoroutine(Gear_light_flash()); }

kv::Coroutine Cauge_scipt::Gear_light_flash()
{
    accelearation->Gear_light = false;
    if (!(game_manager && game_manager->Manual_gears)) accelearation->Gear_change();
    for (int blink = 0; blink < 6; ++blink) {
        if (Gear_light_image) Gear_light_image->color = blink % 2 == 0 ? kv::Color::white() : kv::Color::black();
        co_await kv::WaitForSeconds{0.08f};
    }
    if (Gear_light_image) Gear_light_image->color = kv::Color::black();
}

void Cauge_scipt::Inspect(kv::Inspector& in)
{
    in.Field("Gauge_rpm", Gauge_rpm);
    in.Field("Lap_time_array", Lap_time_array);
    in.Field("Best_lap_time", Best_lap_time);
    in.Field("Total_time", Total_time);
}
