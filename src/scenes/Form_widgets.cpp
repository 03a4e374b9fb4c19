/*
 * Each control is a Panel carrying the kv component, with Labels as its children, and the
 * component is handed pointers to the labels it works with. Both kinds of field share one inner
 * box, text size and text colour, so they match side by side in a form. Callers get the component
 * back and attach their own listeners.
 */
#include "scenes/Form_widgets.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

using namespace Ui_builder;

namespace Form_widgets {

namespace {
// Inside a field, the text keeps clear of the rounded ends.
const Box Inner{{0, 0}, {1, 1}, {0, 0}, {-36, -8}, {0.5f, 0.5f}};
}  // namespace

kv::InputField* Input_field(kv::GameObject* parent, const std::string& name, const Box& box,
                            const std::string& placeholder, int characterLimit)
{
    kv::GameObject* object = Panel(parent, name, box, Field_background)->gameObject();
    auto* field = object->AddComponent<kv::InputField>();
    field->characterLimit = characterLimit;
    // Inner stretches with the field but is 36 narrower, so a field 240 wide leaves 204 for the
    // text.
    field->textComponent = Label(object, "Text", "", Inner, 28, Field_text, kv::TextAnchor::MiddleLeft);
    // The hint has the same box and size as the typed text, so both start at the same place.
    kv::Text* hint = Label(object, "Placeholder", placeholder, Inner, 28, kv::Color(0.45f, 0.48f, 0.55f, 1),
                           kv::TextAnchor::MiddleLeft);
    field->placeholder = hint;
    return field;
}

kv::Dropdown* Dropdown(kv::GameObject* parent, const std::string& name, const Box& box,
                       const std::vector<std::string>& options)
{
    kv::GameObject* object = Panel(parent, name, box, Field_background)->gameObject();
    auto* dropdown = object->AddComponent<kv::Dropdown>();
    dropdown->captionText = Label(object, "Label", "", Inner, 28, Field_text, kv::TextAnchor::MiddleLeft);
    // The little arrow says it opens.
    Label(object, "Arrow", "v", Box{{1, 0}, {1, 1}, {-14, 0}, {30, 0}, {1, 0.5f}}, 26, Field_text);
    // The list may be empty: the lobby creates its track choice that way.
    dropdown->AddOptions(options);
    return dropdown;
}

kv::Text* Caption(kv::GameObject* parent, const std::string& name, const std::string& text, const Box& box)
{
    return Label(parent, name, text, box, 22, Colors::Text_dim, kv::TextAnchor::MiddleLeft);
}

}  // namespace Form_widgets
