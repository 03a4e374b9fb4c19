#include "bike/RotateWheels.h"

#include "engine/core/Transform.h"

namespace {
constexpr float Degrees_per_frame = 15;  // a steady blur: the other bike's speed is not known here
}  // namespace

void RotateWheels::Update()
{
    if (wheel1) wheel1->Rotate({0, 0, Degrees_per_frame}, kv::Space::Self);
    if (wheel2) wheel2->Rotate({Degrees_per_frame, 0, 0}, kv::Space::Self);
}
