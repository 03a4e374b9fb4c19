/*
 * Translates the browser's key code strings to KeyCode values: letters and digits by arithmetic,
 * the other keys through a small table.
 */
#include "engine/platform/web/WebKeys.h"

#include <string_view>

namespace kv {

// Expects a non-null, zero-terminated string. The arithmetic needs A to Z and Alpha0 to Alpha9 to
// be consecutive in KeyCode: "KeyC" gives A + 2 and "Digit7" gives Alpha0 + 7.
KeyCode KeyFromWebCode(const char* code)
{
    std::string_view c(code);
    if (c.size() == 4 && c.starts_with("Key") && c[3] >= 'A' && c[3] <= 'Z')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c[3] - 'A'));
    if (c.size() == 6 && c.starts_with("Digit") && c[5] >= '0' && c[5] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c[5] - '0'));
    // Matched by the whole string. Both Enter keys give Return, so the game cannot tell them
    // apart.
    struct Named {
        const char* code;
        KeyCode key;
    } static const named[] = {
        {"Space", KeyCode::Space},           {"Enter", KeyCode::Return},          {"NumpadEnter", KeyCode::Return},
        {"Escape", KeyCode::Escape},         {"Backspace", KeyCode::Backspace},   {"Tab", KeyCode::Tab},
        {"Delete", KeyCode::Delete},         {"ShiftLeft", KeyCode::LeftShift},   {"ShiftRight", KeyCode::RightShift},
        {"ControlLeft", KeyCode::LeftControl}, {"ControlRight", KeyCode::RightControl}, {"ArrowUp", KeyCode::UpArrow},
        {"ArrowDown", KeyCode::DownArrow},   {"ArrowLeft", KeyCode::LeftArrow},   {"ArrowRight", KeyCode::RightArrow},
    };
    for (const Named& n : named)
        if (c == n.code) return n.key;
    return KeyCode::None;
}

}  // namespace kv
