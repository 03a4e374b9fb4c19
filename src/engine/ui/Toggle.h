#pragma once
#include "engine/ui/Selectable.h"

namespace kv {

class ToggleGroup;

// An on/off switch flipped by a tap. In a group, switching one on switches the others off.
class Toggle : public Selectable {
    KV_COMPONENT(Toggle)
public:
    // The check mark: shown while on, hidden (faded to zero) while off.
    Graphic* checkGraphic = nullptr;
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    ToggleGroup* group() const { return group_; }
    void SetGroup(ToggleGroup* group);

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Inspect(Inspector& in) override;

protected:
    void Clicked(const PointerEventData&) override;

private:
    friend class ToggleGroup;
    void set(bool on, bool notify);
    void showCheck();

    bool isOn_ = false;      // written directly by scripts through the inspector, too
    bool reported_ = false;  // the state the listeners last heard of
    ToggleGroup* group_ = nullptr;
};

}  // namespace kv
