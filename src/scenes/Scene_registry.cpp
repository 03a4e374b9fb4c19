/*
 * Fills the engine's tables of scenes and templates by pairing names with the functions that build
 * them. The art and loot box templates are registered first, then the scene builders and the two
 * bike templates. Race scenes share one builder, which receives the scene's own name and turns
 * that track into a race.
 */
#include "scenes/Scene_registry.h"

#include "engine/core/SceneManager.h"
#include "game/Object_names.h"
#include "game/Scene_names.h"
#include "scenes/Bike_test_scene.h"
#include "scenes/Boot_scene.h"
#include "scenes/Challenges_scene.h"
#include "scenes/Customize_bike_scene.h"
#include "scenes/Fast_connect_scene.h"
#include "scenes/Ghost_bike_template.h"
#include "scenes/Launcher_scene.h"
#include "scenes/Leaderboards_scene.h"
#include "scenes/Loading_screen_scene.h"
#include "scenes/Loot_box_scene.h"
#include "scenes/Main_menu_scene.h"
#include "scenes/Motorcycle_template.h"
#include "scenes/Race_scene.h"
#include "scenes/Select_track_scene.h"
#include "scenes/Track_builder.h"
#include "scenes/art/Hud_art.h"
#include "scenes/art/Menu_art.h"
#include "scenes/art/Track_art.h"

void Register_game_scenes()
{
    Register_menu_art();
    Register_track_art();
    Register_loot_box_templates();
    Register_hud_art();
    using kv::SceneManager;
    namespace S = Scene_names;
    // Builders are passed by name, not called, so registering a scene doesn't construct it.
    SceneManager::RegisterScene(S::Boot, Build_boot_scene);
    SceneManager::RegisterScene(S::Loading_screen, Build_loading_screen_scene);
    SceneManager::RegisterScene(S::Main_menu, Build_main_menu_scene);
    SceneManager::RegisterScene(S::Select_track, Build_select_track_scene);
    SceneManager::RegisterScene(S::Customize_bike, Build_customize_bike_scene);
    SceneManager::RegisterScene(S::Loot_box_scene, Build_loot_box_scene);
    SceneManager::RegisterScene(S::Challenges, Build_challenges_scene);
    SceneManager::RegisterScene(S::Leaderboards, Build_leaderboards_scene);
    // Reached only through --scene: a ground for trying the bike out.
    SceneManager::RegisterScene(S::Bike_test, Build_bike_test_scene);
    kv::Resources::Register(Object_names::Motorcycle_root, Build_motorcycle_root);
    // This key is a plain literal, so a lookup has to spell it exactly the same way.
    kv::Resources::Register("Ghost_bike", Build_ghost_bike);

    SceneManager::RegisterScene(S::Launcher, Build_launcher_scene);
    // Reached only through --scene: a race that goes online by itself, without the lobby.
    SceneManager::RegisterScene(S::Fast_connect, Build_fast_connect_scene);
    // The circuits and the free-ride map are data files turned into scenes, then raced.
    for (int track = 0; track < 5; ++track) {
        // Indices run from 0 to 4, giving five scene names.
        std::string scene = S::Track(track);
        // The lambda copies the name because the loop's string dies at the end of each pass; a
        // reference would dangle by the time the scene is built. If the track isn't built,
        // Build_race_scene adds no race to it.
        SceneManager::RegisterScene(scene, [scene] { Build_race_scene(scene); });
    }
    // No capture is needed here, since the name lives at namespace scope.
    SceneManager::RegisterScene(S::Open_map_2, [] { Build_race_scene(Scene_names::Open_map_2); });
}
