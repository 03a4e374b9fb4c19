#include "scenes/Scene_registry.h"

#include "engine/core/SceneManager.h"
#include "game/Scene_names.h"
#include "scenes/Boot_scene.h"

void Register_game_scenes()
{
    kv::SceneManager::RegisterScene(Scene_names::Boot, Build_boot_scene);
}
