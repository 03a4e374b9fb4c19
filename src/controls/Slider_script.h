#pragma once
// Sits on the throttle slider: the inversion option, the throttle/brake/idle tint of its
// background, and the wheelie gesture (drop below 3000 rpm, then to the top within 0.2 s).
#include "engine/core/Component.h"

namespace kv {
class Image;
class Slider;
}  // namespace kv
class Accelaration;
class Game_manager;

class Slider_script : public kv::Component {
    KV_COMPONENT(Slider_script)
public:
    kv::Slider* slider = nullptr;
    kv::Image* Slider_background = nullptr;  // set in the scene
    bool Wheelie_timer = false;
    bool Wheelie_enabled = false;
    Game_manager* game_manager = nullptr;
    kv::GameObject* Motorcycle = nullptr;
    Accelaration* accelearation = nullptr;

    void Check_options();
    void Wheelie_enabled_check();

    void Awake() override;
    void Start() override;
    void Update() override;
    void Inspect(kv::Inspector& in) override;

private:
    kv::Coroutine Wheelie_window();
};
