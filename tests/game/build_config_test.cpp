/*
 * Checks how Build_config reads its JSON, what it refuses, and when it falls back to defaults.
 * Three outcomes are kept apart: a bad version code is replaced and logged, a number that does not
 * fit its field throws from FromJson, and Read turns an unreadable file into the defaults with one
 * log line. The last test covers the room server list derived from the parsed values.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/Build_config.h"

TEST(Build_config, TheVersionCodeMustBeAPlainToken)
{
    struct Case { const char* code; const char* becomes; } cases[] = {
        {"9", "9"}, {"8.1", "8.1"}, {"v10_beta-2", "v10_beta-2"},
        {"/../../x", "8"}, {"..", "8"}, {".hidden", "8"}, {"", "8"}, {"8/9", "8"}, {"a b", "8"}, {"8\\\\x", "8"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, or the line left by an earlier refusal would count for a later
        // code.
        kv::Log::Clear();
        Build_config config = Build_config::FromJson(std::string("{\"version_code\": \"") + c.code + "\"}");
        EXPECT_EQ(config.Version_code, c.becomes) << c.code;
        // The line must appear exactly when the code was replaced, so accepted codes are also
        // checked for not logging it.
        EXPECT_EQ(kv::Log::Contains("Configuration: version_code: must be letters, digits, '.', '_' or '-'; using 8"),
                  std::string(c.becomes) != c.code)
            << c.code;
    }
}

TEST(Build_config, NumbersOutsideTheirFieldAreRefused)
{
    // One value too large for 32 bits, one fraction, one negative seed and one text in place of a
    // number. Unlike a bad version code, these throw instead of falling back.
    for (const char* text : {R"({"service_port": 99999999999})", R"({"service_port": 1.5})",
                             R"({"ad_provider": {"seed": -1}})", R"({"ad_provider": {"fill_rate": "x"}})"})
        EXPECT_THROW(Build_config::FromJson(text), std::exception) << text;
    EXPECT_EQ(Build_config::FromJson(R"({"service_port": 6000})").Service_port, 6000);
}

TEST(Build_config, AConfigurationThatCannotBeReadFallsBackWithALogLine)
{
    // The process id keeps test runs going on at the same time out of each other's folder.
    auto assets = std::filesystem::temp_directory_path() / ("korvane_config_" + std::to_string(::getpid()));
    std::filesystem::remove_all(assets);
    std::filesystem::create_directories(assets / "config.json");  // a folder where the file should be
    // The stream is a temporary, closed at the end of this statement, so the half-written JSON is
    // on disk before it is read.
    std::ofstream(assets / "broken.json") << "{\"version_code\": ";
    struct Case { const char* file; const char* why; } cases[] = {
        {"config.json", "it is a folder, not a file"},
        {"broken.json", "[json.exception.parse_error"},
    };
    for (const Case& c : cases) {
        kv::Log::Clear();
        std::string path = (assets / c.file).string();
        EXPECT_EQ(Build_config::Read(path).Version_code, "8");
        EXPECT_EQ(kv::Log::Lines().size(), 1u);
        // Searching backwards from position 0 is a test for a prefix. The rest of the line is left
        // open, as the parser adds its own details after the error's name.
        EXPECT_EQ(kv::Log::Lines().back().rfind("Configuration " + path + " could not be read (" + c.why, 0), 0u)
            << kv::Log::Lines().back();
    }
    EXPECT_EQ(Build_config::Read((assets / "missing.json").string()).Version_code, "8") << "no file: quietly the defaults";
    std::filesystem::remove_all(assets);
}

// The room client's region list: the configuration's own, or every region at the service
// address when it names none.
TEST(Build_config, RoomServersComeFromTheConfigurationOrTheServiceAddress)
{
    auto listed = Build_config::FromJson(R"({"room_servers": [{"code": "eu", "host": "10.0.0.1", "port": 7351},
                                                               {"code": "us"}]})")
                      .Room_server_list();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].Host, "10.0.0.1");
    EXPECT_EQ(listed[0].Port, 7351);
    EXPECT_EQ(listed[1].Code, "us");
    // The second entry gave no port, so it gets the default one.
    EXPECT_EQ(listed[1].Port, 7350);

    // With no room_servers, each region becomes an entry with the service port. The host is not
    // configured here either, so it is the default, the local machine.
    auto fallback = Build_config::FromJson(R"({"regions": ["eu", "sa"], "service_port": 7400})").Room_server_list();
    ASSERT_EQ(fallback.size(), 2u);
    EXPECT_EQ(fallback[1].Code, "sa");
    EXPECT_EQ(fallback[1].Host, "127.0.0.1");
    EXPECT_EQ(fallback[1].Port, 7400);

    // Ports end at 65535. The list is refused while parsing, before Room_server_list is asked for.
    EXPECT_THROW(Build_config::FromJson(R"({"room_servers": [{"code": "eu", "port": 70000}]})"), std::exception);
}
