#pragma once
// The "Loading" text with its dots counting up, 0.5 s a step.
#include "engine/core/Component.h"

namespace kv { class Text; }

class Loading_text : public kv::Component {
    KV_COMPONENT(Loading_text)
public:
    kv::Text* text = nullptr;

    void Awake() override;
    void Start() override;

private:
    kv::Coroutine Animate();
};
