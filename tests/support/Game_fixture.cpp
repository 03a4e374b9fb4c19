/*
 * Gives each test its own data folder and a freshly reset engine, then drives the game by ticking
 * fixed frames. SetUp makes the folder and hands over to Restart, which a test can call again for
 * a new run with its files kept; TearDown removes them. Restart and TearDown both turn logged
 * missing neighbours into test failures before they reset the engine.
 */
#include "support/Game_fixture.h"

#include <fstream>

#include "engine/core/FindNeighbour.h"
#include "game/Game_manager.h"
#include "scenes/Scene_registry.h"
#include "sdk/gameservices/Game_services_client.h"

void Game_fixture::SetUp()
{
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps test programs running side by side out of each other's folders.
    dir_ = std::filesystem::temp_directory_path() /
           ("korvane_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    Restart();
}

// A component that did not find the object it is wired to means a scene built wrongly.
static void Expect_no_missing_neighbour()
{
    for (const std::string& line : kv::Log::Lines())
        if (line.starts_with(kv::kMissingNeighbour)) ADD_FAILURE() << line;
}

void Game_fixture::Restart()
{
    Expect_no_missing_neighbour();
    kv::Engine::Reset();
    kv::Log::SetEcho(false);
    kv::Application::SetPersistentDataPath(dir_.string());
    Register_game_scenes();
    // No test reaches for a game-services server unless it installs a client for one.
    gameservices::Install(std::make_unique<gameservices::Local_client>());
}

void Game_fixture::TearDown()
{
    Expect_no_missing_neighbour();
    kv::Engine::Reset();
    std::filesystem::remove_all(dir_);
}

void Game_fixture::Boot()
{
    kv::Engine::Get().LoadSceneNow("Boot");
    Frames(1);
}

void Game_fixture::Frames(int n)
{
    for (int i = 0; i < n; ++i) kv::Engine::Get().Tick(Frame_time);
}

// Adding 0.5 rounds to the nearest frame instead of cutting down: 0.1 s gives 6 frames even if the
// division lands just under 6.
void Game_fixture::Seconds(float s) { Frames(static_cast<int>(s / Frame_time + 0.5f)); }

bool Game_fixture::Run_until_scene(const std::string& scene, float timeout)
{
    // The scene is checked before each frame, so one already active costs no frame, and once more
    // after the loop to see what the last frame did.
    for (int i = 0; i < static_cast<int>(timeout / Frame_time); ++i) {
        if (kv::SceneManager::activeSceneName() == scene) return true;
        Frames(1);
    }
    return kv::SceneManager::activeSceneName() == scene;
}

Game_manager* Game_fixture::Manager() const { return kv::FindObjectOfType<Game_manager>(); }

void Game_fixture::Write_file(const std::string& file, const kv::Files::Bytes& bytes) const
{
    std::ofstream out(dir_ / file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
