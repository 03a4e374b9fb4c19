/*
 * Keeps the log lines in the running engine's state, so each engine has its own, and can echo them
 * to stderr.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Engine.h"

namespace kv {

static LogState& state() { return Engine::Get().log; }

void Log::Write(std::string_view line)
{
    state().lines.emplace_back(line);
    // A string_view need not end in a zero, so the length is passed explicitly.
    if (state().echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

const std::vector<std::string>& Log::Lines() { return state().lines; }

bool Log::Contains(std::string_view line) { return Count(line) > 0; }

size_t Log::Count(std::string_view line)
{
    auto& l = state().lines;
    // Counts whole lines equal to the text, not lines containing it.
    return static_cast<size_t>(std::count(l.begin(), l.end(), line));
}

void Log::Clear() { state().lines.clear(); }
void Log::SetEcho(bool echo) { state().echo = echo; }

}  // namespace kv
