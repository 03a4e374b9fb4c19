// Frames per second of a race in the window, with the game-logic and the drawing time of a
// frame reported apart, and a graph of every frame's time written as a PNG. Needs a display:
// run it under xvfb-run. Not a Google Benchmark: the window's own clock is what is measured.
//   window_race_bench [scene] [frames] [msaa samples: -1 picks as the game does] [WxH]
//                     [render scale: 0 follows the frame time] [graph.png]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/desktop/DesktopPlatform.h"
#include "engine/ui/UiPainter.h"
#if __has_include("engine/render/DynamicResolution.h")
#include "engine/render/RenderSettings.h"
#define KV_HAS_RENDER_SCALE 1
#endif
#include <stb/stb_image_write.h>
#include "game/Game_manager.h"
#include "game/Run_options.h"
#include "scenes/Scene_registry.h"

namespace {

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Frame times as bars, 0 to 200 ms from the bottom with a gridline every 20 ms, with lines at
// 60 and 30 fps (green and red), and the render scale as an orange line (the full height is 1).
bool Write_graph(const std::string& path, const std::vector<double>& ms, const std::vector<double>& scale)
{
    const int w = 900, h = 300;
    std::vector<unsigned char> rgb(static_cast<size_t>(w * h * 3), 255);
    auto put = [&](int x, int y, unsigned char r, unsigned char g, unsigned char b) {
        if (x < 0 || x >= w || y < 0 || y >= h) return;
        unsigned char* p = &rgb[static_cast<size_t>(((h - 1 - y) * w + x) * 3)];
        p[0] = r, p[1] = g, p[2] = b;
    };
    constexpr double top_ms = 200;
    auto row_of = [&](double value_ms) { return static_cast<int>(value_ms / top_ms * (h - 1)); };
    for (int x = 0; x < w; ++x)
        for (int t = 20; t < top_ms; t += 20) put(x, row_of(t), 225, 225, 225);
    const size_t n = ms.size();
    for (int x = 0; x < w && n; ++x) {
        size_t i = static_cast<size_t>(x) * n / static_cast<size_t>(w);
        for (int y = 0; y <= std::min(row_of(ms[i]), h - 1); ++y) put(x, y, 70, 110, 190);
        if (i < scale.size()) put(x, static_cast<int>(scale[i] * (h - 1)), 240, 140, 20), put(x, static_cast<int>(scale[i] * (h - 1)) - 1, 240, 140, 20);
    }
    for (int x = 0; x < w; ++x) put(x, row_of(1000.0 / 60), 30, 160, 60), put(x, row_of(1000.0 / 30), 200, 40, 40);
    return stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3) != 0;
}

// CPU seconds of this thread, and of the whole process (the GL's own threads included): on a
// shared machine they swing far less than the wall clock does.
double Thread_cpu_s()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Process_cpu_s()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return s(u.ru_utime) + s(u.ru_stime);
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
        std::fprintf(stderr, "usage: window_race_bench [scene] [frames] [msaa samples] [WxH] [render scale] [graph.png]\n");
        return 2;
    }
    float render_scale = argc > 5 ? std::stof(argv[5]) : 0;
    std::string graph = argc > 6 ? argv[6] : "";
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
    // The sky follows the clock and a night race lights the lamps: noon, whenever it runs.
    kv::Application::SetLocalTime(kv::LocalTime{2026, 6, 21, 12, 0, 0});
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
#ifdef KV_HAS_RENDER_SCALE
    kv::RenderSettings::SetRenderScale(render_scale);
#else
    (void)render_scale;
#endif

    using Clock = std::chrono::steady_clock;
    std::vector<double> logic, draw, whole, calls, triangles, scales;
    auto start = Clock::now();
    double thread_cpu = 0, process_cpu = 0;
    for (int i = 0; i < frames && platform->pumpEvents(); ++i) {
        platform->nextFrameDelta();  // no wait without a target frame rate; starts the frame's clock
        auto t0 = Clock::now();
        engine.Tick(1.0f / 60);
        auto t1 = Clock::now();
        platform->present();
        auto t2 = Clock::now();
        if (i < 30) continue;  // let the caches warm up
        if (i == 30) thread_cpu = Thread_cpu_s(), process_cpu = Process_cpu_s();
        logic.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        draw.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        whole.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
        calls.push_back(platform->lastDrawCalls());
        triangles.push_back(platform->lastTriangles());
#ifdef KV_HAS_RENDER_SCALE
        scales.push_back(platform->lastRenderScale());
#else
        scales.push_back(1);
#endif
    }
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double measured = static_cast<double>(std::max<size_t>(whole.size(), 1));
    thread_cpu = (Thread_cpu_s() - thread_cpu) * 1000 / measured;
    process_cpu = (Process_cpu_s() - process_cpu) * 1000 / measured;
    std::printf("%s at %dx%d, %s: %d frames in %.2f s, %.1f fps\n", scene.c_str(), platform->drawableWidth(),
                platform->drawableHeight(), platform->msaaSamples() ? (std::to_string(platform->msaaSamples()) + "x MSAA").c_str() : "no MSAA", frames, seconds, frames / seconds);
    std::printf("median per frame: game logic %.3f ms, drawing %.2f ms, whole %.2f ms\n", Median(logic), Median(draw),
                Median(whole));
    std::printf("median per frame: %.0f draw calls, %.0f triangles, render scale %.2f\n", Median(calls), Median(triangles),
                Median(scales));
    std::printf("CPU per frame: game thread %.2f ms, all threads %.2f ms\n", thread_cpu, process_cpu);
    if (!graph.empty() && !Write_graph(graph, whole, scales)) std::fprintf(stderr, "window_race_bench: cannot write %s\n", graph.c_str());
    kv::Engine::Reset();
    std::filesystem::remove_all(dir);
    return 0;
}
