/*
 * Lets scripts work and read the user interface by object name. A call looks up the object, then
 * the component it needs, and if either is missing it sets `error` and returns false or nothing.
 * Touches are aimed through Centre_of and fed in as input, while sliders, toggles, drop-downs and
 * input fields are set directly on the component. `error` is written only on failure, so callers
 * must test the return value and not the text.
 */
#include "app/Ui_driver.h"

#include "engine/input/Input.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace Ui_driver {

namespace {

kv::GameObject* Find(const std::string& object, std::string& error)
{
    kv::GameObject* found = kv::GameObject::Find(object);
    if (!found) error = "no active object named '" + object + "'";
    return found;
}

// A missing object keeps the message from Find; `kind` is only used when the object exists but
// lacks a T.
template <class T>
T* Find_widget(const std::string& object, const char* kind, std::string& error)
{
    kv::GameObject* found = Find(object, error);
    if (!found) return nullptr;
    T* widget = found->GetComponent<T>();
    if (!widget) error = "'" + object + "' is not a " + kind;
    return widget;
}

}  // namespace

bool Centre_of(const std::string& object, kv::Vector2& centre, std::string& error)
{
    auto* graphic = Find_widget<kv::Graphic>(object, "widget", error);
    if (!graphic) return false;
    kv::Rect r = graphic->screenRect();
    // An empty rectangle has no point to touch. Otherwise x 100 and width 40 give a centre at 120.
    if (r.width <= 0 || r.height <= 0) {
        error = "'" + object + "' has no area on the screen";
        return false;
    }
    centre = {r.x + r.width / 2, r.y + r.height / 2};
    return true;
}

// Both events are fed in one call, at the same point and with the same finger.
bool Click(const std::string& object, int finger, std::string& error)
{
    kv::Vector2 centre;
    if (!Centre_of(object, centre, error)) return false;
    kv::InputFeed::TouchDown(finger, centre);
    kv::InputFeed::TouchUp(finger, centre);
    return true;
}

// The finger stays down until a touch-up with the same number is fed, as Release does.
bool Press(const std::string& object, int finger, std::string& error)
{
    kv::Vector2 centre;
    if (!Centre_of(object, centre, error)) return false;
    kv::InputFeed::TouchDown(finger, centre);
    return true;
}

// The centre is worked out again, so a widget that has moved since Press gets the touch-up at its
// new place.
bool Release(const std::string& object, int finger, std::string& error)
{
    kv::Vector2 centre;
    if (!Centre_of(object, centre, error)) return false;
    kv::InputFeed::TouchUp(finger, centre);
    return true;
}

bool Set_slider(const std::string& object, float value, std::string& error)
{
    auto* slider = Find_widget<kv::Slider>(object, "slider", error);
    if (slider) slider->SetValue(value);
    return slider != nullptr;
}

bool Set_toggle(const std::string& object, bool on, std::string& error)
{
    auto* toggle = Find_widget<kv::Toggle>(object, "toggle", error);
    if (toggle) toggle->SetIsOn(on);
    return toggle != nullptr;
}

bool Set_dropdown(const std::string& object, int index, std::string& error)
{
    auto* dropdown = Find_widget<kv::Dropdown>(object, "drop-down", error);
    if (!dropdown) return false;
    // With three options 0 to 2 pass; an empty list refuses every index.
    if (index < 0 || index >= static_cast<int>(dropdown->options.size())) {
        error = "'" + object + "' has no option " + std::to_string(index);
        return false;
    }
    dropdown->SetValue(index);
    return true;
}

bool Type(const std::string& object, const std::string& text, std::string& error)
{
    auto* field = Find_widget<kv::InputField>(object, "input field", error);
    if (!field) return false;
    field->SetText(text);
    // The end-of-edit event is raised by hand, with the text the field now holds rather than the
    // text passed in.
    field->onEndEdit.Invoke(field->text());
    return true;
}

std::optional<std::string> Text_of(const std::string& object, std::string& error)
{
    kv::GameObject* found = Find(object, error);
    if (!found) return std::nullopt;
    // A button's label is a child of the button.
    if (auto* text = found->GetComponentInChildren<kv::Text>()) return text->text;
    error = "'" + object + "' shows no text";
    return std::nullopt;
}

}  // namespace Ui_driver
