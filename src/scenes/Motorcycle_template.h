#pragma once
// The player's bike template "Motorcycle_root": body, colliders, visible model holder,
// cameras, and the drive, lean and road-check components with their tuning.
namespace kv {
class GameObject;
}

kv::GameObject* Build_motorcycle_root();
