#pragma once
// SDL2 is opened when the first window is, not at start: a headless run loads none of it.
#include <string>

namespace kv {

// Opens SDL2 and finds every function the window calls; false, with `error` saying what is
// missing, when that fails. No SDL function may be called before it succeeded.
bool LoadSdl(std::string& error);

}  // namespace kv
