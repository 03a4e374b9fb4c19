#pragma once
#include <optional>
#include <string_view>

namespace kv {

enum class KeyCode {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Backspace, Tab, Delete,
    LeftShift, RightShift, LeftControl, RightControl,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Count
};

// Script and config names: "a".."z", "0".."9", "space", "return", "escape", "backspace",
// "tab", "delete", "left shift", "right shift", "left ctrl", "right ctrl", "up", "down",
// "left", "right".
std::optional<KeyCode> KeyFromName(std::string_view name);
std::string_view KeyName(KeyCode key);

}  // namespace kv
