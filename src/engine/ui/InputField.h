#pragma once
#include <string>

#include "engine/ui/Selectable.h"

namespace kv {

class Text;

// A line of text the player types. A tap focuses it; while focused it takes the typed
// text and Backspace each frame; Return, or a tap anywhere else, ends the edit.
class InputField : public Selectable {
    KV_COMPONENT(InputField)
public:
    // Most characters kept; 0 means no limit.
    int characterLimit = 0;
    // Shows the text; the placeholder is shown instead while the text is empty.
    Text* textComponent = nullptr;
    Graphic* placeholder = nullptr;

    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    // Within characterLimit (counted in characters, not bytes), whatever was written.
    std::string text() const;
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    // Ends the edit and tells the onEndEdit listeners, if the field was focused.
    void DeactivateInputField();

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    void Inspect(Inspector& in) override;

protected:
    void Clicked(const PointerEventData&) override { ActivateInputField(); }

private:
    std::string limited(const std::string& s) const;
    void showText();

    std::string text_;      // written directly by scripts through the inspector, too
    std::string reported_;  // the text the listeners last heard of
    bool focused_ = false;
};

}  // namespace kv
