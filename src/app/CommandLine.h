#pragma once
// korvane [--headless] [--data-dir DIR] [--seconds S | --frames N] [--scene NAME]
//         [--script FILE] [--report FILE] [--autopilot] [--fullscreen] [--window WxH]
//         [--screenshot FILE] [--assets DIR] [--seed N] [--server HOST:PORT] [--render-scale S]
//         [--services HOST:PORT] [--replay FILE]
// korvane inspect FILE
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    bool headless = false;
    std::string dataDir;
    std::optional<double> seconds;
    std::optional<long> frames;
    std::string scene;
    std::string scriptFile;
    std::string reportFile;
    std::string replayFile;  // an input log to race again and check
    std::string screenshotFile;
    std::string assetsDir;
    std::string server;  // HOST:PORT of the room service
    bool autopilot = false;
    bool fullscreen = false;
    int windowWidth = 1280, windowHeight = 720;
    unsigned seed = 0;
    float renderScale = 0;  // 0: chosen from the frame time
    std::string servicesHost;  // empty: the configured game services
    int servicesPort = 0;
    std::string inspectFile;  // set for `korvane inspect FILE`
    bool help = false;

    // Returns an error message for a bad command line.
    static std::optional<std::string> Parse(const std::vector<std::string>& args, CommandLine& out);
    static const char* Usage();
};
