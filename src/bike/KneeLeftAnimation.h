#pragma once
// Switches the rider's left knee between two fixed poses, with no transition: the scene's
// pose while the bike leans left by more than 10 degrees, MaxRot otherwise.
#include "engine/core/Component.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector.h"

class KneeLeftAnimation : public kv::Component {
    KV_COMPONENT(KneeLeftAnimation)
public:
    // The pose off a left lean, Euler angles; fixed again before the first frame.
    kv::Vector3 MaxRot{54.6f, 64.1f, -5.4f};
    // The rest pose: the knee's local rotation as the scene placed it, held in a left lean.
    kv::Quaternion normalRot;
    // Set in the scene: the leaning part of the bike, whose roll is read.
    kv::Transform* motorcycleRoot = nullptr;

    void Start() override;
    void Update() override;
    void Inspect(kv::Inspector& in) override;
};
