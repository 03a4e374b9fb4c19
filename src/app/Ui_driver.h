#pragma once
// What scripts do to widgets, found by the name of their object.
#include <optional>
#include <string>

#include "engine/core/math/Vector.h"

namespace Ui_driver {

// Where a finger lands to touch the widget: the middle of its rectangle, in screen pixels.
bool Centre_of(const std::string& object, kv::Vector2& centre, std::string& error);
bool Click(const std::string& object, int finger, std::string& error);
bool Press(const std::string& object, int finger, std::string& error);
bool Release(const std::string& object, int finger, std::string& error);
bool Set_slider(const std::string& object, float value, std::string& error);
bool Set_toggle(const std::string& object, bool on, std::string& error);
bool Set_dropdown(const std::string& object, int index, std::string& error);
bool Type(const std::string& object, const std::string& text, std::string& error);
std::optional<std::string> Text_of(const std::string& object, std::string& error);

}  // namespace Ui_driver
