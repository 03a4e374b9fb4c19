#pragma once
// Keeps a trailer camera pointed at what it follows.
#include "engine/core/Component.h"

class Trailer_camera : public kv::Component {
    KV_COMPONENT(Trailer_camera)
public:
    kv::Transform* Follow_this = nullptr;  // set in the scene
    void Update() override;
};
