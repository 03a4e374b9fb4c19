#pragma once
// The "SWIPE" hint of the selection screens: arrows grow out of the word and start again.
#include "engine/core/Component.h"

namespace kv { class Text; }

class Swipe_text_effect : public kv::Component {
    KV_COMPONENT(Swipe_text_effect)
public:
    kv::Text* text = nullptr;

    void Awake() override;
    void Start() override;

private:
    kv::Coroutine Animate();
};
