#pragma once
// Form controls for the menu screens: a line of text to type and a drop-down choice, both on
// a light background that a screen may turn red to point at a wrong entry.
#include <string>
#include <vector>

#include "scenes/Ui_builder.h"

namespace kv {
class Dropdown;
class GameObject;
class InputField;
}  // namespace kv

namespace Form_widgets {

inline constexpr kv::Color Field_background = kv::Color::white();
inline constexpr kv::Color Field_text{0.08f, 0.1f, 0.16f, 1};

kv::InputField* Input_field(kv::GameObject* parent, const std::string& name, const Ui_builder::Box& box,
                            const std::string& placeholder, int characterLimit);
kv::Dropdown* Dropdown(kv::GameObject* parent, const std::string& name, const Ui_builder::Box& box,
                       const std::vector<std::string>& options);
// A small caption above a control, left-aligned with it.
kv::Text* Caption(kv::GameObject* parent, const std::string& name, const std::string& text, const Ui_builder::Box& box);

}  // namespace Form_widgets
