#pragma once
// Reads a script's text into commands. Every line is checked first, numbers included (each
// must be finite and fit the type it goes to), so that a bad line stops the run before it
// starts and running a line never fails on a conversion.
#include <optional>
#include <string>
#include <vector>

struct Script_command {
    int line;
    std::string verb;
    std::vector<std::string> args;
};

// The commands, or nothing with `error` set to "script line N: what is wrong".
std::optional<std::vector<Script_command>> Parse_script(const std::string& text, std::string& error);
