#pragma once
// The frame-time counter in the lower right corner, smoothed and blind to the time scale.
#include <string>

#include "engine/core/Component.h"

class Fps_count : public kv::Component {
    KV_COMPONENT(Fps_count)
public:
    float deltaTime = 0;

    // "20.0 ms (50 fps)"
    std::string Label_text() const;
    void Update() override;
    void OnGUI() override;
    void Inspect(kv::Inspector& in) override;
};
