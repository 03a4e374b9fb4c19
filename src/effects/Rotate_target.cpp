#include "effects/Rotate_target.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void Rotate_target::Update()
{
    // Circles the target until its yaw has come down to 230 degrees, then rests. The slack
    // absorbs the rounding of a yaw stored as a rotation: a camera placed at 230 stays put.
    if (transform()->eulerAngles().y <= 230 + 1e-3f) return;
    transform()->LookAt(target->transform()->position());
    transform()->Translate(kv::Vector3::right() * (kv::Time::deltaTime() / 2));
}
