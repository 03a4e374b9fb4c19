#pragma once
#include <string>

// A screen that has only its title and a way back to the main menu, for places still being built.
void Build_placeholder_scene(const std::string& title);
