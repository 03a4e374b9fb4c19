// korvane-server: the realtime room service of online races, one process per region.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include "server/Metrics.h"
#include "server/MetricsEndpoint.h"
#include "server/ServerOptions.h"
#include "server/directory/RedisDirectory.h"
#include "server/directory/TicketSigner.h"
#include "server/room/EnetServer.h"
#include "server/services/Services_process.h"

namespace {
// The signal handler only sets this flag. The main loop reads it between polls, so the goodbyes
// and the clean-up run in ordinary code and not inside the handler.
std::atomic<bool> stopping{false};
void stop(int) { stopping = true; }

// Follows the link to the running executable, so the result does not depend on the working
// directory or on how the program was started. If the link cannot be read, the bare name is
// returned, which is then relative to the working directory.
std::string Beside_this_program(const std::string& name)
{
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path(name) : self.parent_path() / name).string();
}
}  // namespace

int main(int argc, char** argv)
{
    using namespace kv::server;
    // Line buffering lets each log line out at its newline, also when stdout is a pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    auto parsed = ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc));
    // Exit status 2 stands for a bad command line or ticket secret, 1 for a start or run that
    // failed, 0 for help and an orderly stop.
    if (!parsed.options) {
        std::cerr << "korvane-server: " << parsed.error << "\n" << ServerUsage;
        return 2;
    }
    const ServerOptions& o = *parsed.options;
    if (o.help) {
        std::cout << ServerUsage;
        return 0;
    }
    std::signal(SIGINT, stop);
    std::signal(SIGTERM, stop);
    auto log = [](const std::string& line) { std::printf("korvane-server: %s\n", line.c_str()); };
    try {
        // Bound before the directory is set up, because with port 0 the real port is known only
        // now and may have to be announced to other processes.
        EnetServer server(o.config.limits, o.region, o.host, o.port, log);
        if (o.directory) {
            std::unique_ptr<TicketSigner> signer;
            // Caught here rather than by the outer handler, which would return 1 instead of 2.
            try {
                signer = std::make_unique<TicketSigner>(ReadTicketSecret(o.ticketSecretFile));
            } catch (const std::exception& e) {
                std::cerr << "korvane-server: " << e.what() << "\n";
                return 2;
            }
            DirectorySettings settings;
            settings.redis = *o.directory;
            settings.region = o.region;
            // Host and port are chosen as a pair: without a public host both come from the
            // listening socket, and the public port option is not used.
            settings.publicHost = o.publicHost.empty() ? o.host : o.publicHost;
            settings.publicPort = o.publicHost.empty() ? server.port() : o.publicPort;
            auto directory = std::make_unique<RedisDirectory>(settings, log);
            // Logged before the directory is moved into the room service, as the pointer is empty
            // afterwards.
            log("room directory redis://" + o.directory->host + ":" + std::to_string(o.directory->port) + ", process " +
                directory->processId() + ", clients sent here reach " + settings.publicHost + ":" +
                std::to_string(settings.publicPort));
            server.rooms().useDirectory(std::move(directory), std::move(signer));
        }
        log("room service on " + o.host + ":" + std::to_string(server.port()) +
            (o.region.empty() ? "" : ", region " + o.region));
        // Declared outside the `if` so that started services live through the main loop.
        services::Services_process game_services;
        if (o.servicesGiven) {
            const std::string leaderboards = o.leaderboardsPath.empty() ? KORVANE_ASSETS_DIR "/config.json" : o.leaderboardsPath;
            std::string error;
            services::Services_options options;
            options.log = log;
            if (o.replayCheck) {
                options.replay.program = o.replayProgram.empty() ? Beside_this_program("korvane") : o.replayProgram;
                options.replay.workers = o.replayWorkers;
                options.replay.queue = o.replayQueue;
                // The processor limit also raises the wall-clock limit: 10000 ms here gives at
                // least 40000 ms there, while a larger preset stays.
                options.replay.cpu_ms = o.replayCpuMs;
                // Even a busy machine gives a replay a quarter of a core.
                options.replay.wall_ms = std::max<std::int64_t>(options.replay.wall_ms, 4LL * o.replayCpuMs);
                if (::access(options.replay.program.c_str(), X_OK) != 0) {
                    std::cerr << "korvane-server: game services: cannot run the replay program " << options.replay.program
                              << " (--no-replay-check keeps reported times unchecked)\n";
                    return 1;
                }
            }
            if (!game_services.Start({o.servicesHost, o.servicesPort, o.database, leaderboards}, error, options)) {
                std::cerr << "korvane-server: game services: " << error << "\n";
                return 1;
            }
            log("game services on http://" + o.servicesHost + ":" + std::to_string(game_services.port()) + "/");
            log(o.replayCheck ? "reported times are replayed by " + options.replay.program
                              : "reported times are kept unchecked");
        }
        MetricsPublisher metrics(server);
        // Declared after the publisher it is given, so it is destroyed first.
        std::unique_ptr<MetricsEndpoint> metricsEndpoint;
        if (o.metricsGiven) {
            metricsEndpoint = std::make_unique<MetricsEndpoint>(o.metricsHost, o.metricsPort, metrics);
            log("metrics on http://" + o.metricsHost + ":" + std::to_string(metricsEndpoint->port()) + "/metrics");
        }
        while (!stopping) {
            // Waits at most 10 ms for a packet, so a quiet server still notices the stop flag and
            // ticks its metrics.
            server.poll(10);
            metrics.tick(ServiceClock());
        }
        log("stopping");
        server.shutdown(1000);
    } catch (const std::exception& e) {
        std::cerr << "korvane-server: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
