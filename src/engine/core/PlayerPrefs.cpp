#include "engine/core/PlayerPrefs.h"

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
    s.loaded = true;
    auto bytes = Files::Read(prefsPath());
    if (!bytes) return s;
    auto json = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (!json.is_object()) {
        Log::Write("Stored settings could not be read; starting with none");
        return s;
    }
    for (auto& [key, v] : json.items()) {
        if (v.is_number_integer()) s.values[key] = v.get<int>();
        else if (v.is_number()) s.values[key] = v.get<float>();
        else if (v.is_string()) s.values[key] = v.get<std::string>();
    }
    return s;
}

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
    nlohmann::json json = nlohmann::json::object();
    for (auto& entry : state().values) std::visit([&](auto& x) { json[entry.first] = x; }, entry.second);
    std::string text = json.dump(2);
    if (!Files::WriteAtomically(prefsPath(), std::vector<unsigned char>(text.begin(), text.end())))
        Log::Write("Stored settings could not be written to " + prefsPath());
}

}  // namespace kv
