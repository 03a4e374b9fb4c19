#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/Inspect_file.h"
#include "engine/platform/headless/HeadlessPlatform.h"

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

    if (!options.headless) std::fprintf(stderr, "korvane: the window platform is not built yet; running headless\n");
    kv::HeadlessPlatform platform;
    return GameApp(options).Run(platform);
}
