#pragma once
// The main menu: the buttons to every part of the game, mute, quit, links and the rating prompt.
#include <string>

#include "engine/core/Component.h"

namespace kv { class Button; }
class Game_manager;
class Sound_manager;

class Main_menu_buttons : public kv::Component {
    KV_COMPONENT(Main_menu_buttons)
public:
    Game_manager* game_manager = nullptr;
    Sound_manager* sound_manager = nullptr;
    // Set in the scene.
    kv::GameObject* Main_menu_canvas = nullptr;
    kv::Button* mute = nullptr;
    std::string Muted_image;  // picture while sound is off
    std::string Mute_image;   // picture while sound is on
    kv::GameObject* Social_media_panel = nullptr;
    kv::GameObject* ratePanel = nullptr;

    void Race();
    void Loot_box();
    void Online_race();
    void Customize_bike();
    void Challenges_button();
    void Free_ride_button();
    void Facebook_button_Korvane();
    void Facebook_button_Tessmoor();
    void Youtube_button_Korvane();
    void Policy_button();
    void Rate_button();
    void No_Rate_button();
    void Mute_button();
    void Quit();
    void Social_media_button();
    void Exit_social_media_button();

    void Awake() override;
    void Start() override;

private:
    void Go_to(const std::string& scene);
    void Open_page(const std::string& url);
    void Show_mute_state();
};
