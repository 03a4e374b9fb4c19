#include "bike/KneeLeftAnimation.h"

#include "engine/core/Inspector.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Mathf.h"

namespace {
constexpr float Left_lean_roll = 10;  // degrees
}  // namespace

void KneeLeftAnimation::Start()
{
    normalRot = transform()->localRotation();
    MaxRot = {54.6f, 64.1f, -5.4f};
}

void KneeLeftAnimation::Update()
{
    if (!motorcycleRoot) return;
    // The roll read as a signed angle: taken as 0..360, an upright bike a hair to the right
    // (359.99) and every right lean would count as a left lean.
    float z = kv::Mathf::DeltaAngle(0, motorcycleRoot->eulerAngles().z);
    kv::Quaternion max = kv::Quaternion::Euler(MaxRot);
    // Each pose is one degree short of its end, as the rider's model was posed.
    if (z > Left_lean_roll) transform()->SetLocalRotation(kv::Quaternion::RotateTowards(normalRot, max, 1));
    if (z < Left_lean_roll) transform()->SetLocalRotation(kv::Quaternion::RotateTowards(max, normalRot, 1));
}

void KneeLeftAnimation::Inspect(kv::Inspector& in)
{
    in.Field("MaxRot", MaxRot);
    in.Field("normalRot", normalRot);
}
