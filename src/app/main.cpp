/*
 * Starts the desktop program: reads the arguments, then prints the help, inspects a file or runs
 * the game on a platform. Bad arguments exit with 2, and the inspection and the game supply their
 * own exit codes.
 */
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/Inspect_file.h"
#include "engine/audio/openal/OpenAlBackend.h"
#include "engine/platform/desktop/DesktopPlatform.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/ui/UiPainter.h"

namespace {

// A window that cannot be opened is reported and the run goes on headless. The painter and the
// audio are installed only once a window exists.
std::unique_ptr<kv::Platform> Open_platform(const CommandLine& options)
{
    if (options.headless) return std::make_unique<kv::HeadlessPlatform>();
    kv::DesktopOptions window;
    window.width = options.windowWidth;
    window.height = options.windowHeight;
    window.fullscreen = options.fullscreen;
    std::string error;
    auto desktop = kv::DesktopPlatform::Create(window, error);
    if (!desktop) {
        std::fprintf(stderr, "korvane: no window (%s); running headless\n", error.c_str());
        return std::make_unique<kv::HeadlessPlatform>();
    }
    kv::UiPainter::Install();
    kv::InstallOpenAlAudio();
    return desktop;
}

}  // namespace

int main(int argc, char** argv)
{
    CommandLine options;
    if (auto error = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc), options)) {
        std::fprintf(stderr, "korvane: %s\n%s", error->c_str(), CommandLine::Usage());
        return 2;
    }
    if (options.help) {
        std::fputs(CommandLine::Usage(), stdout);
        return 0;
    }
    if (!options.inspectFile.empty()) return Inspect_file(options.inspectFile);

    // Declared before the game so that it outlives the temporary GameApp that runs on it.
    auto platform = Open_platform(options);
    return GameApp(options).Run(*platform);
}
