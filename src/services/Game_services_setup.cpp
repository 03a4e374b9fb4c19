/*
 * Brings up the game-services client from the run options and the build configuration, then has
 * Game_services_script sign in. The client pointer lives in an engine module and doubles as the
 * mark that set-up is done: while it is set, Start returns at once.
 */
#include "services/Game_services_setup.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/Build_config.h"
#include "game/Game_manager.h"
#include "game/Run_options.h"
#include "game/Scene_names.h"
#include "sdk/gameservices/Game_services_client.h"
#include "services/Game_services_script.h"

namespace {
// One per run: it goes with the engine, as the client does.
struct Platform_slot : kv::EngineModule {
    gameservices::Client* instance = nullptr;
};
}  // namespace

gameservices::Client*& Game_services_setup::services_platform()
{
    return kv::Engine::Get().module<Platform_slot>().instance;
}

void Game_services_setup::Awake() { services_script = kv::FindObjectOfType<Game_services_script>(); }

void Game_services_setup::Start()
{
    const auto& run = Run_options::Get();
    if (services_platform() || run.Services_off) return;
    kv::GameObject::DontDestroyOnLoad(gameObject());

    gameservices::Client_configuration configuration;
    const auto& build = Build_config::Get();
    // Host and port are chosen as a pair by the same test, so a host given for this run is never
    // joined with the build's port.
    configuration.host = run.Services_host.empty() ? build.Services_host : run.Services_host;
    configuration.port = run.Services_host.empty() ? build.Services_port : run.Services_port;
    configuration.data_folder = kv::Application::persistentDataPath();
    gameservices::Client& client = gameservices::Initialize(configuration);
    client.Set_debug_log(true);
    client.Set_leaderboard_screen(Open_leaderboard_screen);
    services_platform() = &client;

    // SingIn reaches the client through gameservices::Current(), so it has to come after
    // Initialize.
    if (services_script) services_script->SingIn();
}

void Game_services_setup::Open_leaderboard_screen()
{
    auto* game_manager = kv::FindObjectOfType<Game_manager>();
    if (!game_manager) return;
    // The destination is stored before the loading screen is opened, as that scene is only a stop
    // on the way.
    game_manager->Scene_name_to_loader = Scene_names::Leaderboards;
    kv::SceneManager::LoadScene(Scene_names::Loading_screen);
}
