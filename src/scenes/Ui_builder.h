#pragma once
// Small helpers the scene builders use to lay out widgets on a 1280x720 design canvas.
#include <functional>
#include <string>

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector.h"
#include "engine/ui/Text.h"

namespace kv {
class Button;
class GameObject;
class Image;
class Slider;
}  // namespace kv

namespace Ui_builder {

// Where a widget sits in its parent: anchors (fractions of the parent), the pivot, and the
// position of the pivot from the anchor with the size, in design units.
struct Box {
    kv::Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    kv::Vector2 position{0, 0}, size{100, 100};
    kv::Vector2 pivot{0.5f, 0.5f};
};

// Centred on the anchor point (ax, ay) of the parent, moved by (x, y).
Box At(float ax, float ay, float x, float y, float w, float h);
// Stretched over the parent, less an inset on every side.
Box Fill(float inset = 0);
// Stretched between two anchor corners of the parent.
Box Span(kv::Vector2 anchorMin, kv::Vector2 anchorMax, kv::Vector2 position = {}, kv::Vector2 sizeDelta = {});

// A screen-filling canvas that shows the whole 1280x720 design on any screen shape.
kv::GameObject* Canvas(const std::string& name, int sortingOrder = 0);
kv::GameObject* Node(kv::GameObject* parent, const std::string& name, const Box& box);
kv::Image* Panel(kv::GameObject* parent, const std::string& name, const Box& box, kv::Color color,
                 const std::string& sprite = "rounded");
kv::Image* Picture(kv::GameObject* parent, const std::string& name, const Box& box, const std::string& sprite,
                   kv::Color color = kv::Color::white());
kv::Text* Label(kv::GameObject* parent, const std::string& name, const std::string& text, const Box& box,
                int fontSize, kv::Color color = kv::Color::white(),
                kv::TextAnchor alignment = kv::TextAnchor::MiddleCenter);
// A big bold heading.
kv::Text* Title(kv::GameObject* parent, const std::string& name, const std::string& text, const Box& box,
                int fontSize, kv::TextAnchor alignment = kv::TextAnchor::MiddleCenter);
// A rounded button with a centred label (the child "Text").
kv::Button* Button(kv::GameObject* parent, const std::string& name, const std::string& label, const Box& box,
                   kv::Color color, std::function<void()> onClick, int fontSize = 30);
kv::Slider* Slider(kv::GameObject* parent, const std::string& name, const Box& box, float minValue,
                   float maxValue, bool vertical, kv::Color fill);

// The game's palette.
namespace Colors {
inline constexpr kv::Color Backdrop{0.06f, 0.08f, 0.13f, 1};
inline constexpr kv::Color Panel{0.11f, 0.14f, 0.22f, 0.92f};
// A panel that stands on its own over a dimmed screen: fully opaque.
inline constexpr kv::Color Card{0.11f, 0.14f, 0.22f, 1};
inline constexpr kv::Color Accent{1.0f, 0.55f, 0.05f, 1};
inline constexpr kv::Color Action{0.12f, 0.62f, 0.95f, 1};
inline constexpr kv::Color Quiet{0.24f, 0.28f, 0.38f, 1};
inline constexpr kv::Color Good{0.18f, 0.78f, 0.36f, 1};
inline constexpr kv::Color Text_dim{0.72f, 0.76f, 0.84f, 1};
}  // namespace Colors

}  // namespace Ui_builder
