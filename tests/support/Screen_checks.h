#pragma once
// What a player would see wrong on a screen: a shown text with something drawn over its
// letters.
#include <string>
#include <vector>

#include "engine/core/math/Rect.h"

namespace kv { class GameObject; class Text; }

// The box the letters of a text take on the screen, at the size they are drawn.
kv::Rect Ink_rect(const kv::Text& text);
// "<text object> under <object>" for every shown text whose letters something drawn after
// it covers (anything but its own children, transparent graphics and empty texts); only the
// texts below `within` when given.
std::vector<std::string> Covered_texts(const kv::GameObject* within = nullptr);
