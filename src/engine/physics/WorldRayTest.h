#pragma once
#include <btBulletCollisionCommon.h>

namespace kv {

// Bullet's btCollisionWorld::rayTest, object for object in the broadphase's order, except
// that our triangle meshes are cast through their grid and height fields without Bullet's
// per-object set-up: the same hits, in the same order.
void rayTestWorld(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                  btCollisionWorld::RayResultCallback& result);

}  // namespace kv
