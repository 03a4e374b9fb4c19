/*
 * Builds widgets in code. Node creates an object under a parent and turns a Box into its
 * RectTransform. Panel and Label add an image or a text to such a node, Picture and Title are
 * variants of those two, and Button and Slider hang their parts on a panel. A parent has to exist
 * before its children, since its transform is passed on at creation. The widget helpers return the
 * main component, so the caller can go on setting it.
 */
#include "scenes/Ui_builder.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace Ui_builder {

// Both anchors are the same point, so the parent's size adds nothing and w and h are the real
// size. At(1, 0, -80, 60, 120, 90) centres a 120 by 90 box 80 left of the parent's right edge and
// 60 above its bottom.
Box At(float ax, float ay, float x, float y, float w, float h)
{
    return Box{{ax, ay}, {ax, ay}, {x, y}, {w, h}, {0.5f, 0.5f}};
}

// With the anchors in opposite corners the size is an amount added to the parent's, so the insets
// of both sides come off as one negative number. Fill(6) in a 200 by 60 parent gives 188 by 48.
Box Fill(float inset) { return Box{{0, 0}, {1, 1}, {0, 0}, {-2 * inset, -2 * inset}, {0.5f, 0.5f}}; }

Box Span(kv::Vector2 anchorMin, kv::Vector2 anchorMax, kv::Vector2 position, kv::Vector2 sizeDelta)
{
    return Box{anchorMin, anchorMax, position, sizeDelta, {0.5f, 0.5f}};
}

kv::GameObject* Canvas(const std::string& name, int sortingOrder)
{
    kv::GameObject* object = kv::GameObject::Create(name);
    object->AddComponent<kv::RectTransform>();
    object->AddComponent<kv::Canvas>()->sortingOrder = sortingOrder;
    auto* scaler = object->AddComponent<kv::CanvasScaler>();
    scaler->referenceResolution = {1280, 720};
    // The whole design stays on screen: a wide phone gets more room at the sides, a 4:3
    // tablet more above and below, and corner-anchored parts never close in on each other.
    scaler->screenMatchMode = kv::CanvasScaler::ScreenMatchMode::Expand;
    return object;
}

kv::GameObject* Node(kv::GameObject* parent, const std::string& name, const Box& box)
{
    kv::GameObject* object = kv::GameObject::Create(name, parent ? parent->transform() : nullptr);
    auto* rect = object->AddComponent<kv::RectTransform>();
    rect->anchorMin = box.anchorMin;
    rect->anchorMax = box.anchorMax;
    rect->anchoredPosition = box.position;
    rect->sizeDelta = box.size;
    rect->pivot = box.pivot;
    return object;
}

kv::Image* Panel(kv::GameObject* parent, const std::string& name, const Box& box, kv::Color color,
                 const std::string& sprite)
{
    auto* image = Node(parent, name, box)->AddComponent<kv::Image>();
    image->color = color;
    image->sprite = sprite;
    return image;
}

kv::Image* Picture(kv::GameObject* parent, const std::string& name, const Box& box, const std::string& sprite,
                   kv::Color color)
{
    auto* image = Panel(parent, name, box, color, sprite);
    // Keeps decoration from catching presses meant for the widget under it, such as a slider under
    // its fill.
    image->raycastTarget = false;
    return image;
}

kv::Text* Label(kv::GameObject* parent, const std::string& name, const std::string& text, const Box& box,
                int fontSize, kv::Color color, kv::TextAnchor alignment)
{
    auto* label = Node(parent, name, box)->AddComponent<kv::Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    label->alignment = alignment;
    label->raycastTarget = false;
    // A text longer than its box (a long track name, a narrow screen) shrinks to fit it
    // rather than spilling out.
    label->bestFit = true;
    label->resizeTextMaxSize = fontSize;
    // The text may shrink to half its size but not below 8: 30 goes down to 15, 14 only to 8.
    label->resizeTextMinSize = std::max(8, fontSize / 2);
    return label;
}

kv::Text* Title(kv::GameObject* parent, const std::string& name, const std::string& text, const Box& box,
                int fontSize, kv::TextAnchor alignment)
{
    kv::Text* title = Label(parent, name, text, box, fontSize, kv::Color::white(), alignment);
    title->fontStyle = kv::FontStyle::Bold;
    return title;
}

kv::Button* Button(kv::GameObject* parent, const std::string& name, const std::string& label, const Box& box,
                   kv::Color color, std::function<void()> onClick, int fontSize)
{
    kv::Image* background = Panel(parent, name, box, color);
    auto* button = background->gameObject()->AddComponent<kv::Button>();
    button->onClick.AddListener(std::move(onClick));
    // Disabled, the button and its word go dark and faint together: plainly not to be pressed.
    button->disabledColor = {0.38f, 0.38f, 0.4f, 0.55f};
    // With an empty label no Text child is made, so code looking for one must allow for its
    // absence.
    if (!label.empty()) {
        kv::Text* text = Label(background->gameObject(), "Text", label, Fill(6), fontSize);
        text->fontStyle = kv::FontStyle::Bold;
        button->dimmedWhenDisabled.push_back(text);
    }
    return button;
}

kv::Slider* Slider(kv::GameObject* parent, const std::string& name, const Box& box, float minValue,
                   float maxValue, bool vertical, kv::Color fill)
{
    kv::Image* background = Panel(parent, name, box, Colors::Quiet);
    kv::GameObject* object = background->gameObject();
    // The fill lies 4 units inside the background and takes no presses, so they land on the
    // background, which carries the slider component.
    kv::Image* fillImage = Picture(object, "Fill", Fill(4), "rounded", fill);
    auto* slider = object->AddComponent<kv::Slider>();
    slider->direction = vertical ? kv::Slider::Direction::BottomToTop : kv::Slider::Direction::LeftToRight;
    slider->minValue = minValue;
    slider->maxValue = maxValue;
    slider->fillRect = fillImage->rectTransform();
    return slider;
}

}  // namespace Ui_builder
