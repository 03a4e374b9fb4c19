/*
 * Keeps an on/off state, its check mark, its group and its listeners in step. Taps, calls and
 * direct writes by scripts all end in set, which may refuse to switch off, then updates the mark,
 * the group and the listeners in that order.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/Inspector.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace kv {

void Toggle::SetIsOn(bool on) { set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { set(on, false); }

void Toggle::set(bool on, bool notify)
{
    // The last toggle on in a strict group stays on.
    if (!on && isOn_ && group_ && !group_->allowSwitchOff) {
        bool othersOn = false;
        for (Toggle* t : group_->toggles())
            if (t != this && t->isOn()) othersOn = true;
        if (!othersOn) {
            isOn_ = true;
            showCheck();
            return;
        }
    }
    // Must come before turnedOn: in a strict group the others agree to go off because they find
    // this toggle already on.
    isOn_ = on;
    showCheck();
    bool changed = on != reported_;
    reported_ = on;
    if (on && group_) group_->turnedOn(this, notify);
    if (changed && notify) onValueChanged.Invoke(on);
}

void Toggle::SetGroup(ToggleGroup* group)
{
    if (group_) group_->remove(this);
    group_ = group;
    if (!group_) return;
    group_->add(this);
    if (isOn_) group_->turnedOn(this, true);
}

void Toggle::showCheck()
{
    if (checkGraphic) checkGraphic->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, 0.0f, true);
}

void Toggle::Clicked(const PointerEventData&) { SetIsOn(!isOn_); }

void Toggle::Start()
{
    reported_ = isOn_;
    showCheck();
}

void Toggle::Update()
{
    // A script may have written the state directly: apply it as a change.
    if (isOn_ != reported_) {
        bool wanted = isOn_;
        // Puts the old state back first, so set can still refuse when a script switched off the
        // last toggle of a strict group.
        isOn_ = reported_;
        SetIsOn(wanted);
    }
}

void Toggle::OnDestroy()
{
    if (group_) group_->remove(this);
    group_ = nullptr;
}

void Toggle::Inspect(Inspector& in)
{
    Selectable::Inspect(in);
    in.Field("isOn", isOn_);
}

}  // namespace kv
