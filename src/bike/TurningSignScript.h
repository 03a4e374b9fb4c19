#pragma once
// A roadside turn sign: a chevron that steps one space along every 0.2 s and starts over
// every 1.2 s.
#include "engine/core/Component.h"

namespace kv {
class TextMesh;
}  // namespace kv

class TurningSignScript : public kv::Component {
    KV_COMPONENT(TurningSignScript)
public:
    kv::TextMesh* text = nullptr;  // set in the scene
    float timer = 0;

    void Update() override;
    void Inspect(kv::Inspector& in) override;
};
