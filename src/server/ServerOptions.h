#pragma once
// The command line of korvane-server.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/directory/RedisDirectory.h"
#include "server/room/Limits.h"

namespace kv::server {

struct ServerOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = 7350;
    bool listenGiven = false;
    // Empty: the server answers for whatever region a client names.
    std::string region;
    std::string configPath;
    ServerConfig config;
    // The game services (accounts, leaderboards) over HTTP, on a port of their own; off
    // unless --services-listen asks for them.
    bool servicesGiven = false;
    std::string servicesHost = "127.0.0.1";
    std::uint16_t servicesPort = 5056;
    std::string database = "korvane-services.db";
    // Prometheus figures over HTTP; off unless --metrics-listen asks for them.
    bool metricsGiven = false;
    std::string metricsHost = "127.0.0.1";
    std::uint16_t metricsPort = 9350;
    // The region's shared room directory; without it the rooms are this process's alone.
    std::optional<DirectoryAddress> directory;
    // The region's shared secret that signs the tickets of clients sent between processes.
    std::string ticketSecretFile;
    // Where clients sent here from another process reach this one; empty: the --listen
    // address with the port bound.
    std::string publicHost;
    std::uint16_t publicPort = 0;
    // Empty: the leaderboards of the game's own configuration.
    std::string leaderboardsPath;
    // Reported times are raced again by the game before they are kept; off for old clients,
    // which send no log.
    bool replayCheck = true;
    // Empty: the game's program beside this one.
    std::string replayProgram;
    int replayWorkers = 2;
    int replayQueue = 4;
    int replayCpuMs = 5000;
    bool help = false;
};

struct ParsedOptions {
    std::optional<ServerOptions> options;
    std::string error;  // why the command line was refused
};

// Reads the config file too, so a bad file is a bad command line.
ParsedOptions ParseServerOptions(const std::vector<std::string>& args);
// Splits "HOST:PORT"; empty when either part is bad.
std::optional<std::pair<std::string, std::uint16_t>> ParseListenAddress(const std::string& text);

extern const char* const ServerUsage;

}  // namespace kv::server
