/*
 * Turns the command line into a filled ServerOptions or a single refusal text. One pass over the
 * arguments checks each value by itself and stops at the first bad one; a repeated flag keeps its
 * last value. The config file is read only after that pass, and the checks that involve several
 * settings come last, so the order of the flags does not matter. The region's address is filled in
 * before the public address check because that check needs the final host.
 */
#include "server/ServerOptions.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace kv::server {

// The defaults quoted here are only text; the ones in force are the initialisers in ServerOptions,
// so change both together.
const char* const ServerUsage =
    "usage: korvane-server [--listen HOST:PORT] [--region CODE] [--config FILE]\n"
    "  --listen HOST:PORT  UDP address of the room service (default 127.0.0.1:7350; port 0 picks a free one)\n"
    "  --region CODE       the region this process serves; with --config and no --listen, its address\n"
    "                      comes from the file's room_servers list\n"
    "  --config FILE       JSON with \"limits\" and \"room_servers\" (see the README)\n"
    "  --services-listen HOST:PORT  serve the game services (sign-in, leaderboards, their web page) over\n"
    "                      HTTP there; off without it (port 0 picks a free one)\n"
    "  --database FILE|URL the game services' SQLite file (default korvane-services.db), or a\n"
    "                      postgresql://USER@HOST:PORT/NAME server shared by many processes\n"
    "  --metrics-listen HOST:PORT  serve the room service's figures at /metrics (Prometheus text) over\n"
    "                      HTTP there; off without it\n"
    "  --leaderboards FILE JSON with the \"leaderboards\" list (default: the game's assets/config.json)\n"
    "  --directory redis://HOST:PORT  share the region's rooms with its other processes through Redis;\n"
    "                      the rooms are this process's alone without it\n"
    "  --ticket-secret-file FILE  the region's shared secret (16 bytes or more) that signs the tickets\n"
    "                      of clients sent between processes; needed with --directory\n"
    "  --public-address HOST:PORT  where clients sent here by another process reach this one (default:\n"
    "                      the --listen address)\n"
    "  --no-replay-check   keep reported times without racing their logs again (for clients that send none)\n"
    "  --replay-program FILE  the game, run headless to replay each reported race (default: korvane beside\n"
    "                      this program)\n"
    "  --replay-workers N  replays run at once (default 2); --replay-queue N reports wait for one (default 4)\n"
    "  --replay-cpu-ms MS  CPU time one replay may take before it is refused (default 5000)\n";

std::optional<std::pair<std::string, std::uint16_t>> ParseListenAddress(const std::string& text)
{
    // The last colon splits, because an IPv6 host has colons of its own: "::1:7350" gives host
    // "::1" and port 7350.
    auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return std::nullopt;
    std::string host = text.substr(0, colon);
    std::string digits = text.substr(colon + 1);
    unsigned port = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    // from_chars stops at the first character that is no digit, so "73x" is caught by the end
    // check. 70000 parses but is refused here, before the cast could wrap it. Port 0 passes;
    // callers that cannot use it must refuse it themselves.
    if (ec != std::errc{} || end != digits.data() + digits.size() || port > 65535) return std::nullopt;
    return std::make_pair(host, static_cast<std::uint16_t>(port));
}

ParsedOptions ParseServerOptions(const std::vector<std::string>& args)
{
    ServerOptions o;
    auto refuse = [](std::string why) { return ParsedOptions{std::nullopt, std::move(why)}; };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--help" || flag == "-h") {
            // Parsing goes on after this, so a bad argument elsewhere on the line is still
            // refused.
            o.help = true;
            continue;
        }
        if (flag == "--no-replay-check") {
            o.replayCheck = false;
            continue;
        }
        // Names are checked before values, so an unknown flag in last place is called unknown
        // rather than short of a value. A new flag that takes a value needs an entry here and a
        // branch below: without the branch it would fall through to the last else and be stored as
        // the config path.
        if (flag != "--listen" && flag != "--region" && flag != "--config" && flag != "--services-listen" &&
            flag != "--metrics-listen" && flag != "--database" && flag != "--leaderboards" && flag != "--directory" &&
            flag != "--ticket-secret-file" && flag != "--public-address" &&
            flag != "--replay-program" && flag != "--replay-workers" && flag != "--replay-queue" &&
            flag != "--replay-cpu-ms")
            return refuse("unknown flag " + flag);
        if (i + 1 >= args.size()) return refuse(flag + " needs a value");
        // The next argument is taken whatever it looks like: "--config --region" names a file
        // called "--region".
        const std::string& value = args[++i];
        if (flag == "--listen") {
            auto address = ParseListenAddress(value);
            if (!address) return refuse("--listen wants HOST:PORT with a port 0 to 65535, not '" + value + "'");
            o.host = address->first;
            o.port = address->second;
            // Remembered because a given address beats the region's address from the config file,
            // even when it equals the default.
            o.listenGiven = true;
        } else if (flag == "--services-listen" || flag == "--metrics-listen") {
            auto address = ParseListenAddress(value);
            if (!address) return refuse(flag + " wants HOST:PORT with a port 0 to 65535, not '" + value + "'");
            // Both flags share the parsing; each conditional below picks the field to assign to.
            const bool services = flag == "--services-listen";
            (services ? o.servicesHost : o.metricsHost) = address->first;
            (services ? o.servicesPort : o.metricsPort) = address->second;
            (services ? o.servicesGiven : o.metricsGiven) = true;
        } else if (flag == "--database" || flag == "--leaderboards" || flag == "--replay-program") {
            if (value.empty()) return refuse(flag + " wants a file");
            (flag == "--database" ? o.database : flag == "--leaderboards" ? o.leaderboardsPath : o.replayProgram) = value;
        } else if (flag == "--replay-workers" || flag == "--replay-queue" || flag == "--replay-cpu-ms") {
            // Workers run from 1 to 64 and CPU time from 1 to 600000 ms, which is ten minutes.
            // Only the queue may be 0, which leaves no report waiting.
            const int low = flag == "--replay-queue" ? 0 : 1, high = flag == "--replay-cpu-ms" ? 600000 : 64;
            int n = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            // A number too large for int sets ec, and "2.5" stops at the dot, so both are refused
            // instead of being cut short.
            if (ec != std::errc{} || end != value.data() + value.size() || n < low || n > high)
                return refuse(flag + " wants a whole number from " + std::to_string(low) + " to " + std::to_string(high));
            (flag == "--replay-workers" ? o.replayWorkers : flag == "--replay-queue" ? o.replayQueue : o.replayCpuMs) = n;
        } else if (flag == "--directory") {
            o.directory = ParseDirectoryUrl(value);
            if (!o.directory) return refuse("--directory wants redis://HOST:PORT, not '" + value + "'");
        } else if (flag == "--ticket-secret-file") {
            if (value.empty()) return refuse(flag + " wants a file");
            o.ticketSecretFile = value;
        } else if (flag == "--public-address") {
            auto address = ParseListenAddress(value);
            // Port 0 means "pick a free one" when listening, but a client cannot connect to it, so
            // it is refused here.
            if (!address || address->second == 0) return refuse("--public-address wants HOST:PORT, not '" + value + "'");
            o.publicHost = address->first;
            o.publicPort = address->second;
        } else if (flag == "--region") {
            if (value.empty() || value.size() > 16) return refuse("--region wants a code of 1 to 16 characters");
            for (char ch : value)
                if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '-' && ch != '_')
                    return refuse("--region wants letters, digits, '-' or '_', not '" + value + "'");
            o.region = value;
        } else {
            // Only --config is left at this point. The path is just stored, and the file is read
            // after the loop.
            o.configPath = value;
        }
    }
    if (!o.configPath.empty()) {
        std::ifstream in(o.configPath);
        if (!in) return refuse("cannot read " + o.configPath);
        std::stringstream text;
        text << in.rdbuf();
        try {
            // A parse failure arrives as an exception and leaves as a refusal that starts with the
            // file's path, so callers have one kind of error to handle.
            o.config = ParseServerConfig(text.str());
        } catch (const std::exception& e) {
            return refuse(o.configPath + ": " + e.what());
        }
    }
    if (o.directory && o.ticketSecretFile.empty())
        return refuse("--directory needs --ticket-secret-file: processes sharing rooms sign the tickets between them");
    // An explicit --listen wins over the file. When no entry has this region's code, host and port
    // keep their defaults, and when several do, the last one counts.
    if (!o.listenGiven && !o.region.empty()) {
        for (auto& r : o.config.regions)
            if (r.code == o.region) {
                o.host = r.host;
                o.port = r.port;
            }
    }
    // A wildcard address is good for binding, but no client can be sent to it. The host may have
    // come from the config file just above, which is why this is not checked along with the flags.
    if (o.directory && o.publicHost.empty() && (o.host == "0.0.0.0" || o.host == "::"))
        return refuse("--directory with --listen on every address needs --public-address for the clients sent here");
    return {o, {}};
}

}  // namespace kv::server
