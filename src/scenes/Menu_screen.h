#pragma once
// The frame every menu screen shares: backdrop, heading, coin badge, back button, arrows.
#include <functional>
#include <string>

#include "scenes/Ui_builder.h"

namespace kv {
class Button;
class GameObject;
class Text;
}  // namespace kv

namespace Menu_screen {

// A canvas with the dark menu backdrop pulsing in the bike's colour; `solid` false leaves
// the 3D scene visible and only shades the top and bottom for the texts.
kv::GameObject* Canvas(const std::string& name, bool solid);
// The screen's heading, top left.
kv::Text* Header(kv::GameObject* canvas, const std::string& name, const std::string& text);
// The coin balance, top right; the text is named `name`.
kv::Text* Coins_badge(kv::GameObject* canvas, const std::string& name);
// The back button, bottom left.
kv::Button* Back(kv::GameObject* canvas, const std::string& name, std::function<void()> onClick);
// A round arrow button.
kv::Button* Arrow(kv::GameObject* parent, const std::string& name, bool right, const Ui_builder::Box& box,
                  std::function<void()> onClick);
// The label of a button made by Ui_builder::Button, renamed so scripts can read it.
kv::Text* Label_of(kv::Button* button, const std::string& name);

}  // namespace Menu_screen
