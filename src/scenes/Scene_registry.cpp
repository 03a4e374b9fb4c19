#include "scenes/Scene_registry.h"

#include "engine/core/SceneManager.h"
#include "game/Scene_names.h"
#include "scenes/Bike_test_scene.h"
#include "scenes/Boot_scene.h"
#include "scenes/Ghost_bike_template.h"
#include "scenes/Lap_race_scene.h"
#include "scenes/Loading_screen_scene.h"
#include "scenes/Main_menu_scene.h"
#include "scenes/Motorcycle_template.h"
#include "scenes/Placeholder_scene.h"
#include "scenes/Track_builder.h"
#include "scenes/art/Menu_art.h"

void Register_game_scenes()
{
    Register_menu_art();
    using kv::SceneManager;
    namespace S = Scene_names;
    SceneManager::RegisterScene(S::Boot, Build_boot_scene);
    SceneManager::RegisterScene(S::Loading_screen, Build_loading_screen_scene);
    SceneManager::RegisterScene(S::Main_menu, Build_main_menu_scene);
    // Reached only through --scene: a ground for trying the bike out.
    SceneManager::RegisterScene(S::Bike_test, Build_bike_test_scene);
    kv::Resources::Register("Motorcycle_root", Build_motorcycle_root);
    kv::Resources::Register("Ghost_bike", Build_ghost_bike);

    // Screens still to come: a title and a way back, so that every menu button works.
    struct Pending { const std::string& scene; const char* title; };
    const Pending pending[] = {
        {S::Select_track, "Tracks"}, {S::Customize_bike, "Bikes"}, {S::Loot_box_scene, "Loot boxes"},
        {S::Challenges, "Challenges"}, {S::Launcher, "Online race"},
    };
    for (const Pending& p : pending) {
        std::string title = p.title;
        SceneManager::RegisterScene(p.scene, [title] { Build_placeholder_scene(title); });
    }
    // The circuits and the free-ride map are data files turned into scenes.
    for (int track = 0; track < 5; ++track) {
        std::string scene = S::Track(track);
        SceneManager::RegisterScene(scene, [scene] { Build_lap_race_scene(scene); });
    }
    SceneManager::RegisterScene(S::Open_map_2, [] { Build_track_scene(Scene_names::Open_map_2); });
}
