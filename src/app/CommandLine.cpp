/*
 * Turns the program's arguments, without the program's name, into a CommandLine, or into a message
 * saying what is wrong with them. Parse walks the words from left to right, fetches an option's
 * value from the word after it, and checks numbers with two strict readers before they are
 * narrowed to the field's type. It stops at the first error and leaves in the result what was set
 * until then, so a caller must not use the result when a message comes back.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "online/Room_service.h"

namespace {

// A finite number >= 0 written out in full: no trailing text, no inf or nan.
bool number(const std::string& text, double& out)
{
    // strtod leaves end at the first character it did not read, so "1.5x" is refused for its x. It
    // sets errno but does not clear it, so an old ERANGE would otherwise refuse a good number;
    // 1e999 is refused through it.
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0' && errno != ERANGE && std::isfinite(out) && out >= 0;
}

// A whole number from 0 to max, digits only.
bool whole(const std::string& text, unsigned long long max, unsigned long long& out)
{
    // Nineteen digits stay below the largest 64-bit value, about 1.8e19, so stoull cannot throw.
    // Leading zeros count towards the nineteen.
    if (text.empty() || text.size() > 19 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    out = std::stoull(text);
    return out <= max;
}

}  // namespace

// Kept by hand beside Parse: an option, limit or default changed in one place has to be changed in
// the other.
const char* CommandLine::Usage()
{
    return "usage: korvane [options]\n"
           "       korvane inspect FILE        print a save, ghost or input-log file as JSON\n"
           "options:\n"
           "  --headless            run without window or sound, on a virtual clock\n"
           "  --data-dir DIR        folder of the save, ghost and settings files\n"
           "  --seconds S           stop after S seconds of game time (real time while online)\n"
           "  --frames N            stop after N frames\n"
           "  --scene NAME          once the main menu is open, go to NAME\n"
           "  --script FILE         drive the game with a script\n"
           "  --report FILE         write a JSON summary at exit\n"
           "  --replay FILE         race an input log again and report whether it gives its times\n"
           "  --autopilot           a rider bot rides the bike, online too\n"
           "  --server HOST:PORT    race online through this room service\n"
           "  --fullscreen          fill the screen\n"
           "  --window WxH          window size, default 1280x720\n"
           "  --screenshot FILE     capture the last frame to a PNG file\n"
           "  --assets DIR          folder of the game's data files\n"
           "  --seed N              seed of the random numbers\n"
           "  --render-scale S      3D resolution against the window's, 0.25 to 1; 0 follows the frame time\n"
           "  --services HOST:PORT  game services (sign-in, leaderboards) to use instead of the configured ones\n";
}

std::optional<std::string> CommandLine::Parse(const std::vector<std::string>& args, CommandLine& out)
{
    // Recognised only as the first word; after an option, "inspect" is refused as an unknown
    // option.
    if (!args.empty() && args[0] == "inspect") {
        if (args.size() != 2) return std::string("inspect needs exactly one file");
        out.inspectFile = args[1];
        return std::nullopt;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps i past the value, so the loop does not read it as an option. The next word is
        // taken whatever it looks like: "--scene --headless" sets the scene to "--headless".
        auto value = [&](std::string& into) -> std::optional<std::string> {
            if (i + 1 >= args.size()) return a + " needs a value";
            into = args[++i];
            return std::nullopt;
        };
        std::string v;
        std::optional<std::string> err;
        if (a == "--headless") out.headless = true;
        else if (a == "--autopilot") out.autopilot = true;
        else if (a == "--fullscreen") out.fullscreen = true;
        else if (a == "--help" || a == "-h") out.help = true;
        else if (a == "--data-dir") {
            if ((err = value(out.dataDir))) return err;
            if (out.dataDir.empty()) return std::string("--data-dir needs a folder, not an empty name");
        }
        else if (a == "--scene") err = value(out.scene);
        else if (a == "--script") err = value(out.scriptFile);
        else if (a == "--report") err = value(out.reportFile);
        else if (a == "--replay") err = value(out.replayFile);
        else if (a == "--screenshot") err = value(out.screenshotFile);
        else if (a == "--assets") err = value(out.assetsDir);
        else if (a == "--server") {
            if ((err = value(out.server))) return err;
            std::string host;
            std::uint16_t port = 0;
            // The address is only checked here; the text is kept as given, and the parsed host and
            // port are dropped.
            if (!Room_service::Parse_address(out.server, host, port))
                return "--server needs HOST:PORT, not '" + out.server + "'";
        }
        else if (a == "--render-scale") {
            if ((err = value(v))) return err;
            double n;
            if (!number(v, n) || !(n == 0 || (n >= 0.25 && n <= 1))) return "--render-scale needs 0 or 0.25 to 1, not '" + v + "'";
            out.renderScale = static_cast<float>(n);
        } else if (a == "--seconds") {
            if ((err = value(v))) return err;
            double n;
            if (!number(v, n)) return a + " needs a number of seconds, not '" + v + "'";
            out.seconds = n;
        } else if (a == "--frames" || a == "--seed") {
            if ((err = value(v))) return err;
            unsigned long long n;
            // The limit is the largest value of the field's own type, so the casts below lose
            // nothing: a seed of 4294967296 is refused, not wrapped to 0.
            const unsigned long long max = a == "--frames" ? std::numeric_limits<long>::max() : std::numeric_limits<unsigned>::max();
            if (!whole(v, max, n)) return a + " needs a whole number from 0 to " + std::to_string(max) + ", not '" + v + "'";
            if (a == "--frames") out.frames = static_cast<long>(n);
            else out.seed = static_cast<unsigned>(n);
        } else if (a == "--services") {
            if ((err = value(v))) return err;
            // Splitting at the last colon lets the host contain colons itself: "[::1]:8080" gives
            // "[::1]" and 8080.
            const size_t colon = v.rfind(':');
            double port = 0;
            if (colon == std::string::npos || colon == 0 || !number(v.substr(colon + 1), port) || port < 1 || port > 65535)
                return "--services needs HOST:PORT, not '" + v + "'";
            out.servicesHost = v.substr(0, colon);
            out.servicesPort = static_cast<int>(port);
        } else if (a == "--window") {
            if ((err = value(v))) return err;
            const std::string bad = "--window needs WIDTHxHEIGHT, from 320x200 to 16384x16384, not '" + v + "'";
            size_t x = v.find('x');
            unsigned long long w = 0, h = 0;
            // Split at the first x, so "1280x720x2" fails on "720x2", which is not digits only.
            // The npos test must come first, as the others cut the text at x.
            if (x == std::string::npos || !whole(v.substr(0, x), 16384, w) || !whole(v.substr(x + 1), 16384, h) || w < 320 || h < 200)
                return bad;
            out.windowWidth = static_cast<int>(w);
            out.windowHeight = static_cast<int>(h);
        } else {
            return "unknown option '" + a + "'";
        }
        // Catches a missing value from the branches above that only store err.
        if (err) return err;
    }
    // Checked after the loop, so the order of the two options does not matter.
    if (out.seconds && out.frames) return std::string("give --seconds or --frames, not both");
    return std::nullopt;
}
