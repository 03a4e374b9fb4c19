#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/math/Color.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiEvent.h"

namespace kv {

class Graphic;

// Base of the widgets a finger works: tracks the press state and tints a graphic to show
// it. A non-interactable widget still takes the touches that land on it, so nothing below
// reacts, but does nothing with them.
class Selectable : public PointerHandler {
public:
    enum class SelectionState { Normal, Pressed, Disabled };

    bool interactable = true;
    // Tinted by the state; the graphic on the same object when left unset.
    Graphic* targetGraphic = nullptr;
    Color normalColor = Color::white();
    Color pressedColor{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1};
    Color disabledColor{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 0.5f};
    float colorMultiplier = 1.0f;
    // Further graphics tinted with the target in the disabled state only, such as a
    // button's label, so a disabled widget reads as one as a whole.
    std::vector<Graphic*> dimmedWhenDisabled;

    // Finger down on and lifted from the widget, for controls that act while held. The
    // release reaches the listeners wherever the finger lifts, and also when the widget
    // was made non-interactable in between, so a held state is never left stuck.
    UiEvent<const PointerEventData&> onPointerDown;
    UiEvent<const PointerEventData&> onPointerUp;

    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    // Pressed while a finger that went down on the widget is still over it.
    SelectionState currentSelectionState() const;
    Color tintColor() const;
    Graphic* graphic() const;

    void OnPointerDown(const PointerEventData& e) final;
    void OnDrag(const PointerEventData& e) final;
    void OnPointerUp(const PointerEventData& e) final;
    void OnPointerClick(const PointerEventData& e) final;

    void LateUpdate() override;
    void OnDisable() override;
    void Inspect(Inspector& in) override;

protected:
    // The widget's own reaction; called only while interactable.
    virtual void Pressed(const PointerEventData&) {}
    virtual void Dragged(const PointerEventData&) {}
    virtual void Released(const PointerEventData&) {}
    virtual void Clicked(const PointerEventData&) {}

private:
    // The graphic on the object, as found at a version of the world.
    mutable Graphic* found_ = nullptr;
    mutable std::uint64_t foundAt_ = 0;
    struct Press {
        int pointerId;
        bool inside;
    };
    std::vector<Press> presses_;
};

}  // namespace kv
