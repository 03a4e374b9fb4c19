#pragma once
#include "engine/ui/Selectable.h"

namespace kv {

// Calls its listeners when tapped: finger down and up again over the button.
class Button : public Selectable {
    KV_COMPONENT(Button)
public:
    UiEvent<> onClick;

    // A tap without a finger, for scripts and keyboard shortcuts; ignored while not
    // interactable, as a tap would be.
    void Press();

protected:
    void Clicked(const PointerEventData&) override { Press(); }
};

}  // namespace kv
