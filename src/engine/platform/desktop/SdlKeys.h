#pragma once
#include "engine/input/KeyCode.h"

namespace kv {

// The engine key for an SDL key symbol; KeyCode::None for keys the game does not use.
KeyCode KeyFromSdl(int sdlKeycode);

}  // namespace kv
