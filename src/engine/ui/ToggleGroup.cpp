/*
 * Keeps the list of toggles that exclude each other and switches the rest off when one goes on.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/core/Inspector.h"
#include "engine/ui/Toggle.h"

namespace kv {

bool ToggleGroup::AnyTogglesOn() const
{
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn(); });
}

void ToggleGroup::SetAllTogglesOff()
{
    // A strict group would keep its last toggle on, so the rule is lifted during the loop.
    bool keep = allowSwitchOff;
    allowSwitchOff = true;
    for (Toggle* t : std::vector<Toggle*>(toggles_)) t->SetIsOn(false);
    allowSwitchOff = keep;
}

void ToggleGroup::add(Toggle* t)
{
    if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::remove(Toggle* t) { std::erase(toggles_, t); }

void ToggleGroup::turnedOn(Toggle* on, bool notify)
{
    // Loops over a copy, since listeners run by set may add or remove members.
    for (Toggle* t : std::vector<Toggle*>(toggles_))
        if (t != on && t->isOn()) t->set(false, notify);
}

void ToggleGroup::OnDestroy()
{
    for (Toggle* t : toggles_) t->group_ = nullptr;
    toggles_.clear();
}

void ToggleGroup::Inspect(Inspector& in) { in.Field("allowSwitchOff", allowSwitchOff); }

}  // namespace kv
