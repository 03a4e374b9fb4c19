/*
 * Loads the settings file on first use and then works from a map held in the engine's state.
 * Getters and setters reach the map through state(), which does the loading, and each change
 * passes the whole map to Save(), which rewrites the file. A value keeps the type it was stored
 * with, and reading it as another type gives the fallback. A file that does not hold a JSON object
 * counts as damaged, and the map then starts empty.
 */
#include "engine/core/PlayerPrefs.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace kv {

static std::string prefsPath() { return Application::persistentDataPath() + "/playerprefs.json"; }

static PlayerPrefsState& state()
{
    PlayerPrefsState& s = Engine::Get().prefs;
    if (s.loaded) return s;
    // Set before the file is read, so a missing or damaged file is tried once and not on every
    // access, until reload() clears the flag.
    s.loaded = true;
    const std::string path = prefsPath();
    std::error_code missing;
    if (!std::filesystem::exists(path, missing)) return s;
    std::string why;
    auto bytes = Files::Read(path, &why);
    nlohmann::json json;
    // With exceptions off, bad JSON gives a discarded value, and a failed read leaves json null.
    // Both fail the is_object() test below, as does valid JSON with, say, an array at the top.
    if (bytes) json = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    else why = "cannot be read: " + why;
    if (!json.is_object()) {
        // Kept aside: the next change would otherwise write over it.
        auto aside = Files::SetAside(path, ".damaged");
        Log::Write("Stored settings " + path + " could not be read" + (bytes ? "" : " (" + why + ")") +
                   (aside ? "; kept as " + *aside : "; could not move it aside") + "; starting with none");
        return s;
    }
    for (auto& [key, v] : json.items()) {
        // Integers are tested first because is_number() is true for them too. A saved 60.0f is
        // written as 60.0, so it comes back as a float.
        if (v.is_number_integer()) {
            // Wider than an int: refused rather than wrapped.
            if (v.is_number_unsigned() ? v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                                       : v.get<std::int64_t>() < std::numeric_limits<int>::min() ||
                                             v.get<std::int64_t>() > std::numeric_limits<int>::max()) {
                Log::Write("Stored setting " + key + ": " + v.dump() + " is too large for a whole number; ignored");
                continue;
            }
            s.values[key] = v.get<int>();
        } else if (v.is_number()) {
            double d = v.get<double>();
            // Checked as a double, before narrowing: 1e39 is refused here, while 0.1 passes and
            // becomes the nearest float.
            if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
                Log::Write("Stored setting " + key + ": " + v.dump() + " is too large for a number; ignored");
                continue;
            }
            s.values[key] = static_cast<float>(d);
        } else if (v.is_string()) {
            s.values[key] = v.get<std::string>();
        }
    }
    return s;
}

// A type mismatch counts as a missing key: GetFloat on a stored int 3 returns the fallback, not
// 3.0.
template <class T>
static T get(const std::string& key, T fallback)
{
    auto& v = state().values;
    auto it = v.find(key);
    if (it == v.end()) return fallback;
    if (auto* p = std::get_if<T>(&it->second)) return *p;
    return fallback;
}

int PlayerPrefs::GetInt(const std::string& key, int fallback) { return get<int>(key, fallback); }
float PlayerPrefs::GetFloat(const std::string& key, float fallback) { return get<float>(key, fallback); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& fallback) { return get<std::string>(key, fallback); }

// Every change is written at once: a phone app can be killed at any moment.
void PlayerPrefs::SetInt(const std::string& key, int value) { state().values[key] = value; Save(); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { state().values[key] = value; Save(); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { state().values[key] = value; Save(); }
bool PlayerPrefs::HasKey(const std::string& key) { return state().values.count(key) > 0; }
void PlayerPrefs::DeleteKey(const std::string& key) { state().values.erase(key); Save(); }
void PlayerPrefs::DeleteAll() { state().values.clear(); Save(); }

void PlayerPrefs::Save()
{
    // Made an object up front so that an empty map is written as {} and not as null, which the
    // next load would treat as damaged.
    nlohmann::json json = nlohmann::json::object();
    for (auto& entry : state().values) std::visit([&](auto& x) { json[entry.first] = x; }, entry.second);
    // With the replace handler, text that is not UTF-8 is written with U+FFFD in place of the bad
    // bytes; the default handler would throw.
    std::string text = json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!Files::WriteAtomically(prefsPath(), std::vector<unsigned char>(text.begin(), text.end())))
        Log::Write("Stored settings could not be written to " + prefsPath());
}

}  // namespace kv
