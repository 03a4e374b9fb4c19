#pragma once
// The bike's gauge. For now: the revs it shows and the gear-shift light, which in automatic
// mode makes the shift the engine asks for. The dials, lap list and duel texts come with
// the race HUD work.
#include "engine/core/Component.h"

namespace kv {
class Image;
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

    void Flash_gear_light();

    void Awake() override;
    void Update() override;
    void Inspect(kv::Inspector& in) override;

private:
    kv::Coroutine Gear_light_flash();
};
