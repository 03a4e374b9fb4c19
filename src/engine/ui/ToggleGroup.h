#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace kv {

class Toggle;

// At most one of its toggles is on; with allowSwitchOff unset, exactly one stays on once
// one has been switched on.
class ToggleGroup : public Component {
    KV_COMPONENT(ToggleGroup)
public:
    bool allowSwitchOff = false;

    const std::vector<Toggle*>& toggles() const { return toggles_; }
    bool AnyTogglesOn() const;
    void SetAllTogglesOff();

    void OnDestroy() override;
    void Inspect(Inspector& in) override;

private:
    friend class Toggle;
    void add(Toggle* t);
    void remove(Toggle* t);
    // A member switched on: the others go off.
    void turnedOn(Toggle* t, bool notify);

    std::vector<Toggle*> toggles_;
};

}  // namespace kv
