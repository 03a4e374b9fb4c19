/*
 * Builds the configuration by laying a JSON file over default-constructed values. Each take helper
 * handles one key and leaves its field alone when the key is absent, so the file needs to hold
 * just what it changes. A value of the wrong type or range throws, and Read answers by dropping
 * the whole file, not the single field. Get does this once and shares the result.
 */
#include "game/Build_config.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace {

// Handles numbers, booleans, strings and plain lists; the overloads below build nested settings
// from it. A key that is present with a null or wrongly typed value throws and does not count as
// absent.
template <class T>
void take(const nlohmann::json& j, const char* key, T& out)
{
    if (!j.contains(key)) return;
    const auto& v = j.at(key);
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
        // A number the field cannot hold is refused, never wrapped or cast out of range.
        if (!v.is_number()) throw std::runtime_error(std::string(key) + ": expected a number");
        // Compared as a double before conversion: for an unsigned field -1 lies below the lowest
        // value 0, and for an int 3000000000 lies above 2147483647. A fraction is refused for an
        // integer field.
        double d = v.get<double>();
        if (!std::isfinite(d) || d < static_cast<double>(std::numeric_limits<T>::lowest()) ||
            d > static_cast<double>(std::numeric_limits<T>::max()) ||
            (std::is_integral_v<T> && !v.is_number_integer()))
            throw std::runtime_error(std::string(key) + ": " + v.dump() + " is out of range");
        out = v.get<T>();
    } else {
        out = v.get<T>();
    }
}

void take(const nlohmann::json& j, const char* key, Ad_unit_ids& out)
{
    if (!j.contains(key)) return;
    // A value that is not an object contains no keys, so a bare number here leaves both ids
    // unchanged.
    take(j.at(key), "production", out.production);
    take(j.at(key), "test", out.test);
}

void take(const nlohmann::json& j, const char* key, Ad_provider_settings& out)
{
    if (!j.contains(key)) return;
    const auto& a = j.at(key);
    take(a, "fill_rate", out.Fill_rate);
    take(a, "load_delay", out.Load_delay);
    take(a, "fail_loads", out.Fail_loads);
    take(a, "fail_shows", out.Fail_shows);
    take(a, "seed", out.Seed);
    take(a, "interstitial_countdown", out.Interstitial_countdown);
    take(a, "video_duration", out.Video_duration);
    take(a, "reward_amount", out.Reward_amount);
    take(a, "reward_type", out.Reward_type);
}

// The version code becomes part of a file name: letters, digits, '.', '_' and '-' only,
// starting with a letter or digit, so that it can never name another folder.
bool Is_plain_token(const std::string& s)
{
    if (s.empty() || s.size() > 32 || !std::isalnum(static_cast<unsigned char>(s[0]))) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
    });
}

// The leaderboards list also carries what only the server needs (track names, time bounds).
void take_leaderboard_ids(const nlohmann::json& j, std::array<std::string, 5>& out)
{
    if (!j.contains("leaderboards")) return;
    const auto& boards = j.at("leaderboards");
    // Replaces ids by position: a list of three sets the first three and leaves the last two built
    // in. Entries past the fifth are ignored, but a used entry without an id throws.
    for (size_t i = 0; i < out.size() && i < boards.size(); ++i) out[i] = boards.at(i).at("id").get<std::string>();
}

void take(const nlohmann::json& j, const char* key, std::vector<kv::sdk::RegionServer>& out)
{
    if (!j.contains(key)) return;
    // A list in the file replaces the earlier one and is not added to it.
    out.clear();
    for (const auto& r : j.at(key)) {
        kv::sdk::RegionServer s;
        // The code is required and throws when missing; host and port fall back to the defaults of
        // RegionServer.
        s.Code = r.at("code").get<std::string>();
        s.Host = r.value("host", s.Host);
        // Held as an int until checked, because 70000 narrowed to 16 bits would become 4464.
        int port = s.Port;
        take(r, "port", port);
        if (port < 1 || port > 65535) throw std::runtime_error("room_servers: port out of range for " + s.Code);
        s.Port = static_cast<std::uint16_t>(port);
        out.push_back(s);
    }
}

}  // namespace

std::vector<kv::sdk::RegionServer> Build_config::Room_server_list() const
{
    // A list from the file wins outright and Regions is then ignored. With the built-in values,
    // all thirteen region codes get the same address and port 7350.
    if (!Room_servers.empty()) return Room_servers;
    std::vector<kv::sdk::RegionServer> list;
    for (auto& code : Regions) list.push_back({code, Service_address, static_cast<std::uint16_t>(Service_port)});
    return list;
}

Build_config Build_config::FromJson(const std::string& text)
{
    Build_config c;
    auto j = nlohmann::json::parse(text);
    // Read into a copy, so a refused code leaves the default in place and loading goes on, unlike
    // other bad values, which throw.
    std::string version = c.Version_code;
    take(j, "version_code", version);
    if (Is_plain_token(version))
        c.Version_code = version;
    else
        kv::Log::Write("Configuration: version_code: must be letters, digits, '.', '_' or '-'; using " + c.Version_code);
    take(j, "banner_unit", c.Banner_unit);
    take(j, "rewarded_unit", c.Rewarded_unit);
    take(j, "interstitial_unit", c.Interstitial_unit);
    take(j, "ad_provider", c.Ad_provider);
    take_leaderboard_ids(j, c.Leaderboard_ids);
    take(j, "services_host", c.Services_host);
    take(j, "services_port", c.Services_port);
    take(j, "facebook_korvane_url", c.Facebook_korvane_url);
    take(j, "facebook_studio_url", c.Facebook_studio_url);
    take(j, "youtube_url", c.Youtube_url);
    take(j, "policy_url", c.Policy_url);
    take(j, "store_url", c.Store_url);
    take(j, "service_address", c.Service_address);
    take(j, "service_port", c.Service_port);
    take(j, "regions", c.Regions);
    take(j, "room_servers", c.Room_servers);
    return c;
}

Build_config Build_config::Read(const std::string& path)
{
    // With the error code, exists does not throw; a path that cannot be examined counts as missing
    // and gives the defaults without a log line.
    std::error_code missing;
    if (!std::filesystem::exists(path, missing)) return Build_config{};
    std::string why;
    auto bytes = kv::Files::Read(path, &why);
    if (!bytes) {
        kv::Log::Write("Configuration " + path + " could not be read (" + why + "); using the built-in values");
        return Build_config{};
    }
    try {
        return FromJson(std::string(bytes->begin(), bytes->end()));
    } catch (const std::exception& e) {
        kv::Log::Write("Configuration " + path + " could not be read (" + e.what() + "); using the built-in values");
        return Build_config{};
    }
}

const Build_config& Build_config::Get()
{
    // Initialized on the first call, so the assets path must be set by then, and later edits to
    // the file show after a restart.
    static const Build_config config = Read(kv::Application::assetsPath() + "/config.json");
    return config;
}
