/*
 * Translates between key codes and the names used in scripts and config. Letters and digits are
 * computed from their position in a string, and the other keys are looked up in one table that
 * serves both directions. The returned names view constant strings, so they stay valid for the
 * whole run.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <string>

namespace kv {

namespace {
struct Named {
    KeyCode key;
    std::string_view name;
};
// Order matters for Return, which is listed twice: KeyName takes the first match and gives
// "return", while "enter" is still accepted as input.
constexpr std::array<Named, 16> kSpecial{{
    {KeyCode::Space, "space"}, {KeyCode::Return, "return"}, {KeyCode::Escape, "escape"},
    {KeyCode::Backspace, "backspace"}, {KeyCode::Tab, "tab"}, {KeyCode::Delete, "delete"},
    {KeyCode::LeftShift, "left shift"}, {KeyCode::RightShift, "right shift"},
    {KeyCode::LeftControl, "left ctrl"}, {KeyCode::RightControl, "right ctrl"},
    {KeyCode::UpArrow, "up"}, {KeyCode::DownArrow, "down"}, {KeyCode::LeftArrow, "left"},
    {KeyCode::RightArrow, "right"}, {KeyCode::None, "none"}, {KeyCode::Return, "enter"},
}};
constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kDigits = "0123456789";
}  // namespace

std::optional<KeyCode> KeyFromName(std::string_view name)
{
    if (name.size() == 1) {
        // Relies on A to Z being consecutive in KeyCode: "c" is at index 2, giving A + 2 = C.
        // Upper-case names are not matched.
        if (auto p = kLetters.find(name[0]); p != std::string_view::npos)
            return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + static_cast<int>(p));
        if (auto p = kDigits.find(name[0]); p != std::string_view::npos)
            return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + static_cast<int>(p));
    }
    for (auto& n : kSpecial)
        if (n.name == name) return n.key;
    // Unknown and empty names end here, whereas "none" yields a real value, KeyCode::None.
    return std::nullopt;
}

std::string_view KeyName(KeyCode key)
{
    int k = static_cast<int>(key);
    if (key >= KeyCode::A && key <= KeyCode::Z) return kLetters.substr(static_cast<size_t>(k - static_cast<int>(KeyCode::A)), 1);
    if (key >= KeyCode::Alpha0 && key <= KeyCode::Alpha9)
        return kDigits.substr(static_cast<size_t>(k - static_cast<int>(KeyCode::Alpha0)), 1);
    for (auto& n : kSpecial)
        if (n.key == key) return n.name;
    // Reached by codes outside the table, such as Count.
    return "none";
}

}  // namespace kv
