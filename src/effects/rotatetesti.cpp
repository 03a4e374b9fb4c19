/*
 * Sums frame time into an angle and writes it as the whole rotation, which overwrites any tilt on
 * the other two axes.
 */
#include "effects/rotatetesti.h"

#include "engine/core/Inspector.h"
#include "engine/core/Time.h"

void rotatetesti::Start() { Original_pos = transform()->position(); }

void rotatetesti::Update()
{
    y += kv::Time::deltaTime() * 20.0f;
    transform()->SetEulerAngles({0, y, 0});
}

void rotatetesti::Inspect(kv::Inspector& in)
{
    in.Field("y", y);
    in.Field("Original_pos", Original_pos);
}
