#pragma once
// A 3D text that blinks like a neon sign: lit for FlashTime, dark for FlashTime.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/math/Color.h"

namespace kv { class TextMesh; }

class NeonLight : public kv::Component {
    KV_COMPONENT(NeonLight)
public:
    kv::TextMesh* text = nullptr;  // set in the scene
    float timer = 0;
    std::string text1;             // set in the scene
    kv::Color32 color;             // set in the scene
    float FlashTime = 0.5f;        // set in the scene

    void Start() override;
    void Update() override;
    void Inspect(kv::Inspector& in) override;
};
