#include "effects/rotatetesti.h"

#include "engine/core/GameObject.h"
#include "engine/core/Inspector.h"
#include "engine/core/Time.h"

void rotatetesti::Start() { Original_pos = transform()->position(); }

void rotatetesti::Update()
{
    y += kv::Time::deltaTime() * 20;
    transform()->SetRotation(kv::Quaternion::Euler(0, y, 0));
}

void rotatetesti::Inspect(kv::Inspector& in) { in.Field("y", y); }
