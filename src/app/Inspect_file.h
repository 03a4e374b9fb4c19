#pragma once
#include <string>

// `korvane inspect FILE`: prints a save or ghost record as JSON; returns the exit code.
int Inspect_file(const std::string& path);
