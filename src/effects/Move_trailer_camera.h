#pragma once
// A trailer dolly drifting slowly along the world x axis.
#include "engine/core/Component.h"
#include "engine/core/math/Vector.h"

class Move_trailer_camera : public kv::Component {
    KV_COMPONENT(Move_trailer_camera)
public:
    kv::Transform* Camera_position = nullptr;
    kv::Vector3 Original_pos;
    void Start() override;
    void Update() override;
};
