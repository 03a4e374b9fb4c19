// Frames per second of a race in the window, with the game-logic and the drawing time of a
// frame reported apart. Needs a display: run it under xvfb-run. Not a Google Benchmark: the
// window's own clock is what is measured.
//   window_race_bench [scene] [frames] [msaa samples: -1 picks as the game does] [WxH]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/desktop/DesktopPlatform.h"
#include "engine/ui/UiPainter.h"
#include "game/Game_manager.h"
#include "game/Run_options.h"
#include "scenes/Scene_registry.h"

namespace {

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    std::string scene = argc > 1 ? argv[1] : "Track_5";
    int frames = argc > 2 ? std::stoi(argv[2]) : 600;
    kv::DesktopOptions window;
    window.msaaSamples = argc > 3 ? std::stoi(argv[3]) : window.msaaSamples;
    // A smaller window tells fill-rate costs from per-vertex and per-draw ones.
    if (argc > 4 && std::sscanf(argv[4], "%dx%d", &window.width, &window.height) != 2) {
        std::fprintf(stderr, "usage: window_race_bench [scene] [frames] [msaa samples] [WxH]\n");
        return 2;
    }
    std::string error;
    auto platform = kv::DesktopPlatform::Create(window, error);
    if (!platform) {
        std::fprintf(stderr, "window_race_bench: no window: %s\n", error.c_str());
        return 2;
    }
    auto dir = std::filesystem::temp_directory_path() / "korvane_window_bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    kv::Log::SetEcho(false);
    kv::Application::SetPersistentDataPath(dir.string());
    kv::UiPainter::Install();
    Register_game_scenes();
    Run_options::Get().Autopilot = true;
    kv::Engine& engine = kv::Engine::Get();
    engine.LoadSceneNow("Boot");
    // Through the menu and the loading screen, as a player would arrive.
    while (kv::SceneManager::activeSceneName() != "Main_menu") engine.Tick(1.0f / 60);
    auto* game_manager = kv::FindObjectOfType<Game_manager>();
    game_manager->Scene_name_to_loader = scene;
    kv::SceneManager::LoadScene("Loading_screen");
    while (kv::SceneManager::activeSceneName() != scene) engine.Tick(1.0f / 60);
    kv::Application::SetTargetFrameRate(-1);  // as fast as it goes

    using Clock = std::chrono::steady_clock;
    std::vector<double> logic, draw, whole, calls, triangles;
    auto start = Clock::now();
    for (int i = 0; i < frames && platform->pumpEvents(); ++i) {
        auto t0 = Clock::now();
        engine.Tick(1.0f / 60);
        auto t1 = Clock::now();
        platform->present();
        auto t2 = Clock::now();
        if (i < 30) continue;  // let the caches warm up
        logic.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        draw.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        whole.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
        calls.push_back(platform->lastDrawCalls());
        triangles.push_back(platform->lastTriangles());
    }
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%s at %dx%d, %s: %d frames in %.2f s, %.1f fps\n", scene.c_str(), platform->drawableWidth(),
                platform->drawableHeight(), platform->msaaSamples() ? (std::to_string(platform->msaaSamples()) + "x MSAA").c_str() : "no MSAA", frames, seconds, frames / seconds);
    std::printf("median per frame: game logic %.3f ms, drawing %.2f ms, whole %.2f ms\n", Median(logic), Median(draw),
                Median(whole));
    std::printf("median per frame: %.0f draw calls, %.0f triangles\n", Median(calls), Median(triangles));
    kv::Engine::Reset();
    std::filesystem::remove_all(dir);
    return 0;
}
