#pragma once
// OpenAL is opened when a sound device is, not at start: a headless run loads none of it.
#include <string>

namespace kv {

// Opens OpenAL and finds every function the backend calls; false, with `error` saying what
// is missing, when that fails. No OpenAL function may be called before it succeeded.
bool LoadOpenAl(std::string& error);

}  // namespace kv
