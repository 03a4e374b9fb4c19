#pragma once
// The bike's gauge: rev dial with colour bands and the limiter blink, speed and gear digits
// (mirrored on the bike's own speedometer), the throttle and brake arc, the running lap time,
// the gear-shift light (which makes the shift in automatic mode), and the lap list.
#include <vector>

#include "bike/Rev_gauge.h"
#include "engine/core/Component.h"

namespace kv {
class Image;
class Text;
class TextMesh;
}  // namespace kv
class Accelaration;
class Bike_network;
class Game_manager;

class Cauge_scipt : public kv::Component, public Rev_gauge {
    KV_COMPONENT(Cauge_scipt)
public:
    kv::GameObject* Motorcycle = nullptr;
    Accelaration* accelearation = nullptr;
    Game_manager* game_manager = nullptr;
    Bike_network* bike_network = nullptr;

    // Set in the template; any of them may be missing.
    kv::Image* Rpm_indicator = nullptr;
    kv::Text* Rpm = nullptr;
    kv::Text* Speed_text = nullptr;
    kv::Text* Gear_text = nullptr;
    kv::TextMesh* Bike_speedometer_rpm = nullptr;
    kv::TextMesh* Bike_speedometer_speed = nullptr;
    kv::TextMesh* Bike_speedometer_gear = nullptr;
    kv::Image* Throttle = nullptr;
    kv::Text* timer = nullptr;
    kv::Image* Gear_light_image = nullptr;
    kv::Text* Wheelie_timer = nullptr;
    std::vector<kv::Text*> Lap_time;        // one row per lap
    std::vector<kv::Text*> Lap_time_enemy;  // the opponent's rows in a duel

    float Gauge_rpm = 0;
    float Shown_rpm() const override { return Gauge_rpm; }
    bool Flash_cycle = false;
    int Lap_time_array = 0;
    float Best_lap_time = 0;
    float Total_time = 0;
    // The duel's state; cleared here, kept by the online race.
    int Enemy_lap_time_array = 0;
    bool Player_left_bool = false;
    bool Winner_decided = false;
    bool Win_or_lose = false;

    void Save_lap_time();
    void Reset_data();
    void Flash_gauge();
    void Flash_gear_light();

    void Awake() override;
    void Start() override;
    void Update() override;
    void Inspect(kv::Inspector& in) override;

private:
    kv::Coroutine Gauge_flash();
    kv::Coroutine Gear_light_flash();
};
