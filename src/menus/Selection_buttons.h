#pragma once
// The one controller of the track screen and the bike screen: header, coins, lock panel,
// price, the use and back buttons, swipes and double taps. The state of the two buttons is
// their labels ("Start", "Use", "Unlock", "Yes", "Back", "No"); every decision reads them.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/math/Vector.h"

namespace kv {
class Button;
class Text;
}  // namespace kv
class Game_manager;
class Sound_manager;
class Track_selector;
class Bike_customizer;

class Selection_buttons : public kv::Component {
    KV_COMPONENT(Selection_buttons)
public:
    Game_manager* game_manager = nullptr;
    Track_selector* track_selector = nullptr;
    Bike_customizer* bike_customizer = nullptr;
    Sound_manager* sound_manager = nullptr;
    std::string scene;  // "Select_track" or "Customize_bike", taken before the first frame

    // Set in the scene.
    kv::Text* header_text = nullptr;
    kv::Text* coins_text = nullptr;
    kv::Text* price_text = nullptr;
    kv::Text* Locked_text = nullptr;
    kv::Text* use_button_text = nullptr;
    kv::Text* back_button_text = nullptr;
    kv::Text* Rare_text = nullptr;
    kv::Text* Legendary_text = nullptr;
    kv::Button* use_button = nullptr;
    kv::GameObject* Lock_panel = nullptr;

    kv::Vector2 startPos;
    kv::Vector2 direction;
    bool Double_touch_checker = false;

    void Left_button();
    void Right_button();
    void Use_button();
    void Back_button();
    void Check_if_buying_sure();
    void Right_and_left_common_track_selector();
    void Right_and_left_common_customize_bike();
    void Update_header_text();

    void Awake() override;
    void Start() override;
    void Update() override;
    void Inspect(kv::Inspector& in) override;

private:
    kv::Coroutine Check_double_touch();
    void Show_coins();
    bool Track_screen() const;
    bool Bike_screen() const;
};
