#pragma once
// Circles a menu backdrop's camera around its target until it has turned far enough.
#include "engine/core/Component.h"

class Rotate_target : public kv::Component {
    KV_COMPONENT(Rotate_target)
public:
    kv::GameObject* target = nullptr;  // set in the scene
    void Update() override;
};
