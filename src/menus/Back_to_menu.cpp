/*
 * Clicks, names the main menu as the target and then opens the loading screen, which reads that
 * target as it starts, so the name must come first.
 */
#include "menus/Back_to_menu.h"

#include "engine/core/FindObjectOfType.h"
#include "engine/core/SceneManager.h"
#include "game/Game_manager.h"
#include "game/Scene_names.h"
#include "game/Sound_manager.h"

void Back_to_menu::Awake()
{
    game_manager = kv::FindObjectOfType<Game_manager>();
    sound_manager = kv::FindObjectOfType<Sound_manager>();
}

void Back_to_menu::Back()
{
    sound_manager->Play_button_click();
    game_manager->Scene_name_to_loader = Scene_names::Main_menu;
    kv::SceneManager::LoadScene(Scene_names::Loading_screen);
}
