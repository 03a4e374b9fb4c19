/*
 * Pulls the script blocks out of the README and plays each through the whole game, headless and on
 * an empty data folder, so an example that no longer works fails with its own text in the message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/headless/HeadlessPlatform.h"

using namespace kv;

namespace {

// The fenced blocks of the README marked as scripts.
std::vector<std::string> Readme_scripts()
{
    // The README is looked for beside the assets folder, so the defined path must not end in a
    // slash, or parent_path would only strip that.
    std::ifstream in(std::filesystem::path(KORVANE_ASSETS_DIR).parent_path() / "README.md");
    std::vector<std::string> out;
    std::string line, block;
    bool inside = false;
    while (std::getline(in, line)) {
        // Fences must match the whole line, and a block still open at the end of the file is
        // dropped.
        if (!inside && line == "```script") {
            inside = true;
            block.clear();
        } else if (inside && line == "```") {
            inside = false;
            out.push_back(block);
        } else if (inside) {
            block += line + "\n";
        }
    }
    return out;
}

}  // namespace

TEST(Readme, EveryScriptExampleRunsToTheEnd)
{
    std::vector<std::string> scripts = Readme_scripts();
    ASSERT_FALSE(scripts.empty()) << "the README shows scripts in ```script blocks";
    auto dir = std::filesystem::temp_directory_path() / ("korvane_readme_" + std::to_string(::getpid()));
    for (size_t i = 0; i < scripts.size(); ++i) {
        // Cleared for each example, so no save from the one before is found.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "example.txt") << scripts[i];
        Engine::Reset();
        Log::SetEcho(false);
        CommandLine options;
        ASSERT_FALSE(CommandLine::Parse({"--headless", "--data-dir", dir.string(), "--script", (dir / "example.txt").string()}, options));
        HeadlessPlatform platform;
        EXPECT_EQ(GameApp(options).Run(platform), 0) << "example " << i << ":\n" << scripts[i];
    }
    std::filesystem::remove_all(dir);
}
