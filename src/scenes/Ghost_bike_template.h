#pragma once
// The ghost bike template "Ghost_bike": a see-through bike that has no colliders, so the
// player rides through it. Its look sits in the child "Ghost_model", to be swapped for the
// full bike model.
namespace kv {
class GameObject;
}

kv::GameObject* Build_ghost_bike();
