#pragma once
// The bike's gauge. For now: the revs it shows, the gear-shift light, which in automatic
// mode makes the shift the engine asks for, and the lap records (lap rows, running lap
// time, best lap, total). The dials and duel texts come with the race HUD work.
#include <vector>

#include "engine/core/Component.h"

namespace kv {
class Image;
class Text;
}  // namespace kv
class Accelaration;
class Game_manager;

class Cauge_scipt : public kv::Component {
    KV_COMPONENT(Cauge_scipt)
public:
    kv::GameObject* Motorcycle = nullptr;
    Accelaration* accelearation = nullptr;
    Game_manager* game_manager = nullptr;
    kv::Image* Gear_light_image = nullptr;  // set in the scene, may be missing
    float Gauge_rpm = 0;
    // Lap records; the widgets are set in the scene and may be missing.
    kv::Text* timer = nullptr;
    std::vector<kv::Text*> Lap_time;
    int Lap_time_array = 0;
    float Best_lap_time = 0;
    float Total_time = 0;

    void Flash_gear_light();
    // Records the lap that has just been completed.
    void Save_lap_time();

    void Awake() override;
    void Update() override;
    void Inspect(kv::Inspector& in) override;

private:
    kv::Coroutine Gear_light_flash();
};
