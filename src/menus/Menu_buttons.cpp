/*
 * Moves options between the game manager and the panel's widgets, and handles both ways out of the
 * panel. The widgets are a working copy: Main_menu_button refills them from the saved settings,
 * and nothing here writes them back until Check_options_and_save runs on an exit. Closing the
 * panel stays in the race, while leaving the race also picks the next scene. Pointers are tested
 * before use, so a scene that lacks a widget or helper object skips just that part.
 */
#include "menus/Menu_buttons.h"

#include <string>

#include "controls/Digital_buttons.h"
#include "controls/Slider_script.h"
#include "controls/Turning_slider_script.h"
#include "effects/Fps_count.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/FindObjectOfType.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/math/Mathf.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/Game_manager.h"
#include "game/Scene_names.h"
#include "sdk/multiplayer/RealtimeClient.h"
#include "game/Sound_manager.h"

namespace {

// A missing toggle yields the fallback. Callers pass the setting's current value, so an option
// without a widget keeps its value when the panel is saved.
bool Is_on(const kv::Toggle* toggle, bool fallback) { return toggle ? toggle->isOn() : fallback; }

void Set_on(kv::Toggle* toggle, bool on)
{
    if (toggle) toggle->SetIsOn(on);
}

}  // namespace

void Menu_buttons::Awake()
{
    game_manager = kv::FindObjectOfType<Game_manager>();
    turning_slider_script = kv::FindObjectOfType<Turning_slider_script>();
    slider_script = kv::FindObjectOfType<Slider_script>();
    sound_manager = kv::FindObjectOfType<Sound_manager>();
    fps_count = kv::FindObjectOfType<Fps_count>();
    digital_buttons = kv::FindObjectOfType<Digital_buttons>();
}

void Menu_buttons::Start() { Switch_fps_counter(); }

void Menu_buttons::Switch_fps_counter()
{
    // Runs at start and again on each save, so a changed option takes effect without reloading the
    // scene.
    if (fps_count && game_manager) fps_count->SetEnabled(game_manager->Show_fps_count);
}

void Menu_buttons::Main_menu_button()
{
    if (sound_manager) sound_manager->Play_button_click();
    // The widgets are refilled before the panel becomes visible, so it never opens with choices
    // left over from an earlier visit.
    Check_earlier_option_values();
    // The race is silent while the panel is open.
    kv::AudioListener::SetVolume(0);
    if (Main_menu_panel) Main_menu_panel->SetActive(true);
}

void Menu_buttons::Check_earlier_option_values()
{
    if (!game_manager) return;
    // Loads first, so the widgets show what is stored and not values changed in memory since the
    // last save.
    game_manager->Load();
    Set_on(Use_tilt_controls, game_manager->Use_tilt_controls);
    Set_on(Invert_throttle, game_manager->Invert_throttle);
    Set_on(Invert_turning, game_manager->Invert_turning);
    Set_on(Mute_all_sounds, game_manager->Mute_all_sounds);
    Set_on(Show_fps_counter, game_manager->Show_fps_count);
    Set_on(Digital_turning_controls, game_manager->Digital_turning_controls);
    Set_on(Digital_throttle_controls, game_manager->Digital_throttle_controls);
    Set_on(Manual_gears, game_manager->Manual_gears);
    if (fps_slider) fps_slider->SetValue(static_cast<float>(game_manager->Target_fps));
}

void Menu_buttons::Show_fps_slider_value()
{
    // Only the label changes here; the frame rate itself is applied in Check_options_and_save.
    if (fps_text && fps_slider) fps_text->text = "Target FPS (original 30): " + kv::ShortestText(fps_slider->value());
}

void Menu_buttons::Check_options_and_save()
{
    if (!game_manager) return;
    Game_manager& g = *game_manager;
    // Settings are copied into the game manager before any Check_options call below, so a
    // component that reads them there gets the new values.
    g.Use_tilt_controls = Is_on(Use_tilt_controls, g.Use_tilt_controls);
    g.Invert_throttle = Is_on(Invert_throttle, g.Invert_throttle);
    g.Invert_turning = Is_on(Invert_turning, g.Invert_turning);
    g.Mute_all_sounds = Is_on(Mute_all_sounds, g.Mute_all_sounds);
    g.Show_fps_count = Is_on(Show_fps_counter, g.Show_fps_count);
    g.Digital_turning_controls = Is_on(Digital_turning_controls, g.Digital_turning_controls);
    g.Digital_throttle_controls = Is_on(Digital_throttle_controls, g.Digital_throttle_controls);
    g.Manual_gears = Is_on(Manual_gears, g.Manual_gears);
    Switch_fps_counter();
    if (fps_slider) {
        // The slider holds a float and the setting is whole: 59.6 is applied and stored as 60.
        int fps = kv::Mathf::RoundToInt(fps_slider->value());
        kv::Application::SetTargetFrameRate(fps);
        g.Target_fps = fps;
    }
    if (digital_buttons) digital_buttons->Check_options();
    if (turning_slider_script) turning_slider_script->Check_options();
    if (slider_script) slider_script->Check_options();
    if (sound_manager) sound_manager->Check_options();
    // Saving comes last, after the frame rate has been stored too.
    g.Save();
}

void Menu_buttons::Exit_from_menu()
{
    if (sound_manager) sound_manager->Play_button_click();
    Check_options_and_save();
    kv::Time::SetTimeScale(1);
    if (Main_menu_panel) Main_menu_panel->SetActive(false);
}

void Menu_buttons::Exit_from_race()
{
    if (sound_manager) sound_manager->Play_button_click();
    Check_options_and_save();
    // Never leave a paused game behind for the next scene.
    kv::Time::SetTimeScale(1);
    // Without a game manager there is nowhere to put the next scene's name, so the race stays
    // loaded.
    if (!game_manager) return;
    // Track_selector::Start_race stored the name of the screen the race was started from.
    game_manager->Scene_name_to_loader = game_manager->Last_scene_name;
    // A race opened without a scene to go back to still has a way out.
    if (game_manager->Scene_name_to_loader.empty()) game_manager->Scene_name_to_loader = Scene_names::Main_menu;
    if (game_manager->Multiplayer_game) {
        // The room's departure takes the player back to the lobby.
        kv::sdk::RealtimeClient::Instance().LeaveRoom(true);
        // The destination is already set above, but loading it here as well would compete with the
        // scene change that follows leaving the room.
        return;
    }
    kv::SceneManager::LoadScene(Scene_names::Loading_screen);
}
