/*
 * Follow_this is dereferenced every frame, so it must be assigned before the first Update.
 */
#include "effects/Trailer_camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void Trailer_camera::Update() { transform()->LookAt(*Follow_this); }
