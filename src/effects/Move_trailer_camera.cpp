/*
 * Moves its object towards negative world x at 0.2 units a second, whatever the frame rate.
 */
#include "effects/Move_trailer_camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void Move_trailer_camera::Start()
{
    Camera_position = transform();
    Original_pos = transform()->position();
}

void Move_trailer_camera::Update()
{
    Camera_position->Translate(kv::Vector3{-0.2f * kv::Time::deltaTime(), 0, 0}, kv::Space::World);
}
