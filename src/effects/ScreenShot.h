#pragma once
// Left Shift writes the screen to "Screenshot<n>.png" in the data folder, from 1 each run.
#include "engine/core/Component.h"

class ScreenShot : public kv::Component {
    KV_COMPONENT(ScreenShot)
public:
    int counter = 0;
    void Update() override;
    void Inspect(kv::Inspector& in) override;
};
