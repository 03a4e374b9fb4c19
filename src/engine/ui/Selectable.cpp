/*
 * Keeps a list of the fingers pressing a widget, derives its state from that list and colours its
 * graphics to match. OnPointerDown adds a finger, OnDrag updates whether it is still over the
 * object, and OnPointerUp removes it. Each calls the widget's protected hook when interactable,
 * and LateUpdate applies the tint for the state reached by then.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/FindObjectOfType.h"
#include "engine/core/Inspector.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"

namespace kv {

Selectable::SelectionState Selectable::currentSelectionState() const
{
    // Disabled outranks pressed, even with a finger still held on the widget.
    if (!IsInteractable()) return SelectionState::Disabled;
    bool pressed = std::any_of(presses_.begin(), presses_.end(), [](const Press& p) { return p.inside; });
    return pressed ? SelectionState::Pressed : SelectionState::Normal;
}

Color Selectable::tintColor() const
{
    Color c = normalColor;
    switch (currentSelectionState()) {
        case SelectionState::Normal: break;
        case SelectionState::Pressed: c = pressedColor; break;
        case SelectionState::Disabled: c = disabledColor; break;
    }
    return c * colorMultiplier;
}

Graphic* Selectable::graphic() const
{
    if (targetGraphic) return targetGraphic;
    // Asked every frame, while the object's components seldom change.
    std::uint64_t now = CurrentWorld().version();
    // A null result is kept too, so an object without a graphic is not searched again until the
    // world's version changes.
    if (foundAt_ != now) found_ = GetComponent<Graphic>(), foundAt_ = now;
    return found_;
}

void Selectable::OnPointerDown(const PointerEventData& e)
{
    // A finger refused here gets no entry, so its later drags and release are ignored even if the
    // widget becomes interactable meanwhile.
    if (!IsInteractable()) return;
    presses_.push_back({e.pointerId, true});
    Pressed(e);
    onPointerDown.Invoke(e);
}

void Selectable::OnDrag(const PointerEventData& e)
{
    auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.pointerId == e.pointerId; });
    if (it == presses_.end()) return;
    // Leaving the widget ends the pressed look but keeps the entry, so sliding back shows it
    // pressed again.
    it->inside = e.pointerCurrent == gameObject();
    if (IsInteractable()) Dragged(e);
}

void Selectable::OnPointerUp(const PointerEventData& e)
{
    auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.pointerId == e.pointerId; });
    if (it == presses_.end()) return;  // the press was swallowed
    // Erased before the hook and listeners run, so this finger no longer counts if they ask for
    // the state.
    presses_.erase(it);
    if (IsInteractable()) Released(e);
    onPointerUp.Invoke(e);
}

void Selectable::OnPointerClick(const PointerEventData& e)
{
    if (IsInteractable()) Clicked(e);
}

void Selectable::LateUpdate()
{
    // A subclass that overrides LateUpdate must call this one, or its tint stops following the
    // state. The extra graphics are reset to white while enabled, which overwrites a tint set
    // elsewhere.
    if (Graphic* g = graphic()) g->tint = tintColor();
    bool disabled = currentSelectionState() == SelectionState::Disabled;
    for (Graphic* g : dimmedWhenDisabled)
        if (g) g->tint = disabled ? disabledColor * colorMultiplier : Color::white();
}

// Forgets held fingers, so the widget does not come back looking pressed.
void Selectable::OnDisable() { presses_.clear(); }

void Selectable::Inspect(Inspector& in) { in.Field("interactable", interactable); }

}  // namespace kv
