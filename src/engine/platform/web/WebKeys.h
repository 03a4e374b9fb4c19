#pragma once
#include "engine/input/KeyCode.h"

namespace kv {

// A key by its KeyboardEvent.code ("KeyA", "Digit1", "ArrowUp"…): where it sits, whatever
// the layout prints on it. None for keys the game does not read.
KeyCode KeyFromWebCode(const char* code);

}  // namespace kv
