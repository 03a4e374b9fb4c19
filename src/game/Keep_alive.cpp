/*
 * Finds the game state in Awake, so that Start can name the main menu as the target before it
 * opens the loading screen.
 */
#include "game/Keep_alive.h"

#include "engine/core/FindObjectOfType.h"
#include "engine/core/SceneManager.h"
#include "game/Game_manager.h"
#include "game/Scene_names.h"

void Keep_alive::Awake()
{
    game_manager = kv::FindObjectOfType<Game_manager>();
    kv::GameObject::DontDestroyOnLoad(gameObject());
}

void Keep_alive::Start()
{
    game_manager->Scene_name_to_loader = Scene_names::Main_menu;
    kv::SceneManager::LoadScene(Scene_names::Loading_screen);
}
