#pragma once
// Spins the wheels of a bike that is not simulated here: the other rider's bike online.
#include "engine/core/Component.h"

class RotateWheels : public kv::Component {
    KV_COMPONENT(RotateWheels)
public:
    // Set in the scene. The first spins about its own z axis, the second about its own x.
    kv::Transform* wheel1 = nullptr;
    kv::Transform* wheel2 = nullptr;

    void Update() override;
};
