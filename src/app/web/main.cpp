// The browser build's entry: the same game and command line as the desktop program (the
// arguments come from the page's address), with frames driven by the browser's animation
// frames instead of a loop. A few functions let the page, and its tests, look inside.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/Ui_driver.h"
#include "engine/audio/openal/OpenAlBackend.h"
#include "engine/core/Inspector.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/web/WebPlatform.h"
#include "engine/platform/web/WebStorage.h"
#include "engine/ui/UiPainter.h"

namespace {

struct Web_run {
    std::unique_ptr<kv::Platform> platform;
    kv::WebPlatform* page = nullptr;  // the platform, when it draws on the page
    std::unique_ptr<GameApp> app;
    bool running = false;
    int exit_code = 0;
};

Web_run& Run() {
    static Web_run run;
    return run;
}

// Without a picture the virtual clock runs as many frames as fit in this much of each
// animation frame, so the page stays responsive.
constexpr double kHeadlessBudgetMs = 12;

// A page cannot close itself: it tells the player the game has ended instead of freezing.
EM_JS(void, Tell_page_run_ended, (int code), {
    if (Module.korvaneEnded) Module.korvaneEnded(code);
});

void End_run()
{
    Web_run& run = Run();
    run.running = false;
    run.exit_code = run.app->Finish();
    emscripten_cancel_main_loop();
    std::printf("korvane: run ended with %d\n", run.exit_code);
    Tell_page_run_ended(run.exit_code);
}

void Frame()
{
    Web_run& run = Run();
    if (run.page) {
        if (run.page->frameDue() && !run.app->Step()) End_run();
        return;
    }
    const double start = emscripten_get_now();
    while (emscripten_get_now() - start < kHeadlessBudgetMs)
        if (!run.app->Step()) {
            End_run();
            return;
        }
}

const char* Keep(std::string text)
{
    static std::string kept;
    kept = std::move(text);
    return kept.c_str();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int korvane_running() { return Run().running ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int korvane_exit_code() { return Run().exit_code; }
EMSCRIPTEN_KEEPALIVE int korvane_saving() { return kv::WebStorage::Busy() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE double korvane_fps() { return Run().page ? Run().page->framesPerSecond() : 0; }
EMSCRIPTEN_KEEPALIVE const char* korvane_scene() { return kv::SceneManager::activeSceneName().c_str(); }

// A field by its path, as scripts name it: "Game_manager/Game_manager.Coins". Empty when
// there is no such field now.
EMSCRIPTEN_KEEPALIVE const char* korvane_field(const char* path)
{
    std::string error;
    return Keep(kv::ReadFieldByPath(path, error).value_or(""));
}

// Where on the page to touch a widget: "x y" in CSS pixels from the top-left; empty when it
// is not on the screen.
EMSCRIPTEN_KEEPALIVE const char* korvane_widget_centre(const char* name)
{
    kv::Vector2 centre;
    std::string error;
    if (!Ui_driver::Centre_of(name, centre, error)) return Keep("");
    const double ratio = emscripten_get_device_pixel_ratio();
    const double x = centre.x / ratio, y = (kv::Screen::height() - centre.y) / ratio;
    return Keep(std::to_string(x) + " " + std::to_string(y));
}

}  // extern "C"

int main(int argc, char** argv)
{
    CommandLine options;
    if (auto error = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc), options)) {
        std::fprintf(stderr, "korvane: %s\n", error->c_str());
        return 2;
    }
    // The page's folders: saves on IndexedDB, data files preloaded with the page.
    options.dataDir = "/data";
    options.assetsDir = "/assets";
    Web_run& run = Run();
    if (!options.headless) {
        std::string error;
        auto page = kv::WebPlatform::Create("#canvas", error);
        if (!page) {
            std::fprintf(stderr, "korvane: %s; running headless\n", error.c_str());
        } else {
            run.page = page.get();
            run.platform = std::move(page);
            kv::UiPainter::Install();
            kv::InstallOpenAlAudio();
        }
    }
    if (!run.platform) run.platform = std::make_unique<kv::HeadlessPlatform>();
    kv::WebStorage::Install();
    run.app = std::make_unique<GameApp>(options);
    if (int code = run.app->Start(*run.platform)) return code;
    run.running = true;
    // 0: at the browser's animation-frame rate. main returns; the runtime stays alive.
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}
