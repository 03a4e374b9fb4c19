/*
 * Handles the main menu's buttons. Start brings the panels, mute picture and volume in line with
 * the state kept in Game_manager, and the buttons then change that state, a panel or the scene.
 * Scene changes pass through Go_to and web links through Open_page. Both managers are looked up in
 * Awake, because Start already uses them.
 */
#include "menus/Main_menu_buttons.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/FindObjectOfType.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/Build_config.h"
#include "game/Game_manager.h"
#include "game/Scene_names.h"
#include "game/Sound_manager.h"

void Main_menu_buttons::Awake()
{
    game_manager = kv::FindObjectOfType<Game_manager>();
    sound_manager = kv::FindObjectOfType<Sound_manager>();
}

void Main_menu_buttons::Start()
{
    Main_menu_canvas->SetActive(true);
    sound_manager->Check_options();
    Social_media_panel->SetActive(false);
    Show_mute_state();
    // The stored mute choice has to be applied here as well as in Mute_button, or it would have no
    // effect on the volume until the next press.
    kv::AudioListener::SetVolume(game_manager->Mute_all_sounds ? 0.0f : 1.0f);
    game_manager->Last_scene_name = Scene_names::Main_menu;
    // The prompt appears once entry 0 has counted three plays, and again at each start of the menu
    // until gameIsRated is set.
    if (game_manager->Track_played_counter.at(0) >= 3 && !game_manager->gameIsRated) ratePanel->SetActive(true);
}

void Main_menu_buttons::Show_mute_state()
{
    mute->GetComponent<kv::Image>()->sprite = game_manager->Mute_all_sounds ? Muted_image : Mute_image;
}

void Main_menu_buttons::Go_to(const std::string& scene)
{
    // LoadScene below opens the loading screen, not the target, so the target's name must be
    // stored first.
    game_manager->Scene_name_to_loader = scene;
    kv::SceneManager::LoadScene(Scene_names::Loading_screen);
}

void Main_menu_buttons::Race()
{
    // The mode is kept in Game_manager, so a value of true left from before must not reach track
    // selection.
    game_manager->Multiplayer_game = false;
    sound_manager->Play_button_click();
    Go_to(Scene_names::Select_track);
}

void Main_menu_buttons::Loot_box()
{
    sound_manager->Play_button_click();
    Go_to(Scene_names::Loot_box_scene);
}

void Main_menu_buttons::Online_race()
{
    sound_manager->Play_button_click();
    // Must come before Go_to, which overwrites Scene_name_to_loader; afterwards both names would
    // be the launcher.
    game_manager->Last_scene_name = game_manager->Scene_name_to_loader;
    Go_to(Scene_names::Launcher);
}

void Main_menu_buttons::Customize_bike()
{
    sound_manager->Play_button_click();
    Go_to(Scene_names::Customize_bike);
}

void Main_menu_buttons::Challenges_button()
{
    sound_manager->Play_button_click();
    Go_to(Scene_names::Challenges);
}

void Main_menu_buttons::Free_ride_button()
{
    sound_manager->Play_button_click();
    Go_to(Scene_names::Open_map_2);
}

void Main_menu_buttons::Open_page(const std::string& url)
{
    sound_manager->Play_button_click();
    kv::Application::OpenURL(url);
}

void Main_menu_buttons::Facebook_button_Korvane() { Open_page(Build_config::Get().Facebook_korvane_url); }
void Main_menu_buttons::Facebook_button_Tessmoor() { Open_page(Build_config::Get().Facebook_studio_url); }
void Main_menu_buttons::Youtube_button_Korvane() { Open_page(Build_config::Get().Youtube_url); }
void Main_menu_buttons::Policy_button() { Open_page(Build_config::Get().Policy_url); }

void Main_menu_buttons::Rate_button()
{
    Open_page(Build_config::Get().Store_url);
    ratePanel->SetActive(false);
    // Opening the store page already counts as rated, and this flag stops Start from showing the
    // prompt again.
    game_manager->gameIsRated = true;
    game_manager->Save();
}

// Leaves gameIsRated unset, so the prompt comes back the next time the menu starts.
void Main_menu_buttons::No_Rate_button()
{
    sound_manager->Play_button_click();
    ratePanel->SetActive(false);
}

void Main_menu_buttons::Mute_button()
{
    sound_manager->Play_button_click();
    // The flag changes first, because the volume and the picture are both worked out from it; Save
    // then keeps the choice.
    game_manager->Mute_all_sounds = !game_manager->Mute_all_sounds;
    kv::AudioListener::SetVolume(game_manager->Mute_all_sounds ? 0.0f : 1.0f);
    Show_mute_state();
    game_manager->Save();
}

void Main_menu_buttons::Quit()
{
    sound_manager->Play_button_click();
    // On Android the app goes to the background and keeps its state.
    if (kv::Application::platform() == kv::RuntimePlatform::Android)
        kv::Application::MoveTaskToBack();
    else
        kv::Application::Quit();
}

void Main_menu_buttons::Social_media_button()
{
    sound_manager->Play_button_click();
    Social_media_panel->SetActive(true);
}

void Main_menu_buttons::Exit_social_media_button()
{
    sound_manager->Play_button_click();
    Social_media_panel->SetActive(false);
}
