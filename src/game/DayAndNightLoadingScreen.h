#pragma once
// Shows the day or the night picture behind the loading screen by the device's clock.
#include "engine/core/Component.h"

class DayAndNightLoadingScreen : public kv::Component {
    KV_COMPONENT(DayAndNightLoadingScreen)
public:
    kv::GameObject* imageDay = nullptr;    // set in the scene, hidden
    kv::GameObject* imageNight = nullptr;  // set in the scene, hidden
    float hour = 0;
    bool day = false;

    void Start() override;
    void Inspect(kv::Inspector& in) override;
};
