#pragma once
#include "engine/core/Component.h"
#include "engine/ui/PointerEventData.h"

namespace kv {

// A component that takes touches from the EventSystem. A touch that hits a graphic goes to
// the handlers of the nearest object at or above that graphic that has any, so a button's
// label passes its touches on to the button.
class PointerHandler : public Component {
public:
    virtual void OnPointerDown(const PointerEventData&) {}
    // Every move of the pressing finger, inside the widget or not.
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    // The finger lifted over the same object it went down on.
    virtual void OnPointerClick(const PointerEventData&) {}
};

}  // namespace kv
