/*
 * Checks how command lines and config files become server options, without starting a server. Each
 * test passes a list of arguments to the parser, which returns either options or an error text,
 * and looks at one or the other. Config files are written to the temporary directory when needed.
 * Together the tests fix three things: which inputs are refused, which source wins when two give
 * an address, and what holds when a flag is left out.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "server/ServerOptions.h"

using namespace kv::server;

namespace {

// Writes the text to a new file and returns its path. The process id and the counter keep names
// apart between runs and between calls, so one table can hold several configs.
std::string Config(const std::string& text)
{
    static int n = 0;
    auto path = std::filesystem::temp_directory_path() /
                ("korvane-server-config-" + std::to_string(::getpid()) + "-" + std::to_string(n++) + ".json");
    // The unnamed stream is closed at the end of this statement, so the parser finds the full
    // text.
    std::ofstream(path) << text;
    return path.string();
}

}  // namespace

TEST(ServerOptions, BadCommandLinesAreRefusedWithTheReason)
{
    // Each row should have a single thing wrong, so that the error names it: the bad directory
    // addresses, for example, come with a secret file, as its absence is an error of its own.
    // Ports end at 65535, so 65536 is refused. Port 0 is refused for a directory or a public
    // address, yet allowed for listening, as a later test shows.
    struct Case {
        std::vector<std::string> args;
        const char* reason;  // part of the error
    } cases[] = {
        {{"--listen"}, "needs a value"},
        {{"--listen", "7350"}, "HOST:PORT"},
        {{"--listen", "127.0.0.1:"}, "HOST:PORT"},
        {{"--listen", ":7350"}, "HOST:PORT"},
        {{"--listen", "127.0.0.1:65536"}, "HOST:PORT"},
        {{"--listen", "127.0.0.1:12ab"}, "HOST:PORT"},
        {{"--metrics-listen", "9350"}, "--metrics-listen wants HOST:PORT"},
        {{"--region", ""}, "--region"},
        {{"--region", "eu west"}, "--region"},
        {{"--port", "1"}, "unknown flag"},
        {{"--config", "/nonexistent/korvane.json"}, "cannot read"},
        {{"--config", Config("{not json")}, "not JSON"},
        {{"--config", Config(R"({"limits": {"players_per_room": 0}})")}, "players_per_room"},
        {{"--config", Config(R"({"limits": {"rooms": "many"}})")}, "rooms"},
        {{"--config", Config(R"({"limits": {"clients": 100000}})")}, "clients"},
        {{"--config", Config(R"({"limits": {"players_per_room": 64}})")}, "too large together"},
        {{"--config", Config(R"({"room_servers": [{"code": "eu", "port": 70000}]})")}, "port"},
        {{"--directory", "127.0.0.1:6379", "--ticket-secret-file", "s"}, "redis://HOST:PORT"},
        {{"--directory", "redis://", "--ticket-secret-file", "s"}, "redis://HOST:PORT"},
        {{"--directory", "redis://127.0.0.1:0", "--ticket-secret-file", "s"}, "redis://HOST:PORT"},
        {{"--directory", "redis://user@127.0.0.1:6379", "--ticket-secret-file", "s"}, "redis://HOST:PORT"},
        {{"--directory", "redis://127.0.0.1:6379"}, "needs --ticket-secret-file"},
        {{"--directory", "redis://127.0.0.1", "--ticket-secret-file", "s", "--listen", "0.0.0.0:7350"}, "--public-address"},
        {{"--public-address", "eu-a:0"}, "--public-address wants HOST:PORT"},
        {{"--replay-workers", "0"}, "--replay-workers wants a whole number from 1 to 64"},
        {{"--replay-queue", "-1"}, "--replay-queue wants a whole number from 0"},
        {{"--replay-cpu-ms", "2s"}, "--replay-cpu-ms wants a whole number"},
        {{"--replay-program", ""}, "--replay-program wants a file"},
    };
    for (auto& c : cases) {
        auto parsed = ParseServerOptions(c.args);
        // The first row has only one argument, so the second is printed only where there is one.
        EXPECT_FALSE(parsed.options) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
        // Only a part of the text is compared, so the wording around it may change.
        EXPECT_NE(parsed.error.find(c.reason), std::string::npos) << parsed.error;
    }
}

TEST(ServerOptions, TheRegionsAddressComesFromTheGamesListUnlessListenIsGiven)
{
    std::string file = Config(R"({
        "limits": {"players_per_room": 2, "messages_per_second": 30},
        "room_servers": [{"code": "eu", "host": "127.0.0.1", "port": 7351},
                         {"code": "us", "host": "127.0.0.2", "port": 7352}]})");
    auto parsed = ParseServerOptions({"--config", file, "--region", "us"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->host, "127.0.0.2");
    EXPECT_EQ(parsed.options->port, 7352);
    EXPECT_EQ(parsed.options->config.limits.playersPerRoom, 2);
    EXPECT_EQ(parsed.options->config.limits.messagesPerSecond, 30);

    // The flags come in another order here, with the region before the file that lists it, and the
    // result must not depend on that. The listen address replaces both host and port of the entry.
    parsed = ParseServerOptions({"--region", "us", "--config", file, "--listen", "0.0.0.0:0"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->host, "0.0.0.0");
    EXPECT_EQ(parsed.options->port, 0);

    parsed = ParseServerOptions({"--directory", "redis://directory.internal/", "--ticket-secret-file", "eu.secret",
                                 "--listen", "0.0.0.0:7350", "--public-address", "eu-a.example.net:7350"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->directory->host, "directory.internal");
    EXPECT_EQ(parsed.options->directory->port, 6379) << "Redis's own port when none is given";
    EXPECT_EQ(parsed.options->publicHost, "eu-a.example.net");

    // With no flags there is no directory, and the server listens on this machine only.
    parsed = ParseServerOptions({});
    ASSERT_TRUE(parsed.options);
    EXPECT_FALSE(parsed.options->directory);
    EXPECT_EQ(parsed.options->host, "127.0.0.1");
    EXPECT_EQ(parsed.options->port, 7350);
}

TEST(ServerOptions, ReportedRacesAreReplayedUnlessTurnedOff)
{
    auto parsed = ParseServerOptions({"--services-listen", "127.0.0.1:0"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_TRUE(parsed.options->replayCheck);
    EXPECT_EQ(parsed.options->replayProgram, "") << "the game beside the server";

    // The switch takes no value: the flag after it is read as a flag.
    parsed = ParseServerOptions({"--no-replay-check", "--replay-program", "/opt/korvane/korvane", "--replay-workers", "3",
                                 "--replay-queue", "0", "--replay-cpu-ms", "500"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_FALSE(parsed.options->replayCheck);
    EXPECT_EQ(parsed.options->replayProgram, "/opt/korvane/korvane");
    EXPECT_EQ(parsed.options->replayWorkers, 3);
    // A queue of 0 is a valid setting, unlike 0 workers, which the table above refuses.
    EXPECT_EQ(parsed.options->replayQueue, 0);
    EXPECT_EQ(parsed.options->replayCpuMs, 500);
}
