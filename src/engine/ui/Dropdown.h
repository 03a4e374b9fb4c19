#pragma once
#include <string>
#include <vector>

#include "engine/core/math/Rect.h"
#include "engine/ui/Selectable.h"

namespace kv {

class Text;

// A caption showing the chosen option; a tap opens the list of options below it (above it
// when there is no room below), and a tap on an option chooses it and closes the list.
// While the list is open it takes every new touch: a tap outside closes it unchanged.
class Dropdown : public Selectable {
    KV_COMPONENT(Dropdown)
public:
    std::vector<std::string> options;
    // Shows the chosen option's text.
    Text* captionText = nullptr;
    // Height of one option in the list, in canvas units; 0 uses the dropdown's own height.
    float itemHeight = 0.0f;

    UiEvent<int> onValueChanged;

    // Index of the chosen option, always a valid index (0 with no options).
    int value() const;
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    void AddOptions(const std::vector<std::string>& more);
    void ClearOptions();
    // Copies the chosen option's text into the caption, after the options were changed.
    void RefreshShownValue();

    bool expanded() const { return expanded_; }
    void Show();
    void Hide();
    // Screen rectangles of the options while the list is open, in option order.
    std::vector<Rect> ItemRects() const;
    // The option under a screen point, or -1.
    int ItemAt(Vector2 screenPoint) const;

    // Touches while the list is open, sent by the EventSystem.
    void ListPointerDown(const PointerEventData& e);
    void ListPointerUp(const PointerEventData& e, bool canceled);

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void Inspect(Inspector& in) override;

protected:
    void Clicked(const PointerEventData&) override;

private:
    int clamp(int index) const;

    int value_ = 0;     // written directly by scripts through the inspector, too
    int reported_ = 0;  // the option the listeners last heard of
    bool expanded_ = false;
    struct ListPress {
        int pointerId;
        int item;
    };
    std::vector<ListPress> listPresses_;
};

}  // namespace kv
