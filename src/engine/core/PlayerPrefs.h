/*
 * Pairs a static interface that holds no data with the state it works on, which lives in the
 * engine object.
 */
#pragma once
// Stored key-value settings, kept as a small JSON file in the data folder.
#include <map>
#include <string>
#include <variant>

namespace kv {

class PlayerPrefs {
public:
    static int GetInt(const std::string& key, int fallback = 0);
    static float GetFloat(const std::string& key, float fallback = 0);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save();
};

struct PlayerPrefsState {
    using Value = std::variant<int, float, std::string>;
    std::map<std::string, Value> values;
    // True once a load has been tried, even if no file was found.
    bool loaded = false;
    // Makes the next access read the file again. The map must be emptied too, or keys no longer in
    // the file would survive.
    void reload() { loaded = false; values.clear(); }
};

}  // namespace kv
