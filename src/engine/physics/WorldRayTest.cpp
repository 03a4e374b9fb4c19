/*
 * Casts one ray through a Bullet world by giving the broadphase a callback that tests each object
 * it offers. For a culled mesh or a height field, the ray is moved into the object's frame and the
 * triangle hits come back through MeshHits; other shapes go to Bullet's rayTestSingle. All paths
 * report to the same result object, whose closest hit fraction carries over from one object to the
 * next.
 */
#include "engine/physics/WorldRayTest.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/MeshContactCulling.h"

namespace kv {

namespace {

// Passes a mesh's triangle hits on in world terms, as Bullet's own ray test does.
class MeshHits : public btTriangleRaycastCallback {
public:
    // The ray ends are in the object's frame, while toWorld_ is kept to turn normals back.
    MeshHits(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result,
             const btCollisionObject* object)
        : btTriangleRaycastCallback(from, to, result.m_flags), result_(result), object_(object),
          toWorld_(object->getWorldTransform())
    {
    }

    // Only the normal needs turning: the fraction along the ray is the same in both frames. The
    // returned value becomes the limit for further triangles. The shape info lives on the stack,
    // so a result that keeps it must copy it.
    btScalar reportHit(const btVector3& hitNormalLocal, btScalar hitFraction, int partId, int triangleIndex) override
    {
        btCollisionWorld::LocalShapeInfo shape;
        shape.m_shapePart = partId;
        shape.m_triangleIndex = triangleIndex;
        btCollisionWorld::LocalRayResult hit(object_, &shape, toWorld_.getBasis() * hitNormalLocal, hitFraction);
        return result_.addSingleResult(hit, true);
    }

private:
    btCollisionWorld::RayResultCallback& result_;
    const btCollisionObject* object_;
    btTransform toWorld_;
};

class WorldRay : public btBroadphaseRayCallback {
public:
    WorldRay(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result) : result_(result)
    {
        from_.setIdentity();
        from_.setOrigin(from);
        to_.setIdentity();
        to_.setOrigin(to);
        // What the broadphase reads, worked out as Bullet's own callback does.
        btVector3 direction = to - from;
        direction.normalize();
        for (int i = 0; i < 3; ++i) {
            // A straight-down ray, direction (0, -1, 0), gets inverses (large, -1, large) and
            // signs (0, 1, 0); the large value avoids dividing by zero.
            m_rayDirectionInverse[i] = direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        // A unit direction dotted with the whole ray gives its length, so the broadphase stops
        // looking beyond the end point.
        m_lambda_max = direction.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override
    {
        if (result_.m_closestHitFraction == btScalar(0)) return false;  // nothing nearer can come
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result_.needsCollision(object->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = object->getCollisionShape();
        // The type is checked first, so the cast runs only for triangle meshes. One of another
        // class gives null and takes the general path below.
        auto* mesh = shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE
                         ? dynamic_cast<CulledTriangleMeshShape*>(const_cast<btCollisionShape*>(shape))
                         : nullptr;
        // Bullet's own fast way through a height field, unless the ray asks for the slow one.
        auto* land = shape->getShapeType() == TERRAIN_SHAPE_PROXYTYPE &&
                             (result_.m_flags & btTriangleRaycastCallback::kF_DisableHeightfieldAccelerator) == 0
                         ? static_cast<const btHeightfieldTerrainShape*>(shape)
                         : nullptr;
        if (!mesh && !land) {
            btCollisionWorld::rayTestSingle(from_, to_, object, shape, object->getWorldTransform(), result_);
            return true;
        }
        btTransform toShape = object->getWorldTransform().inverse();
        btVector3 from = toShape * from_.getOrigin(), to = toShape * to_.getOrigin();
        MeshHits hits(from, to, result_, object);
        // Starting from the closest fraction so far lets triangles behind an earlier object's hit
        // be passed over.
        hits.m_hitFraction = result_.m_closestHitFraction;
        if (mesh)
            mesh->castRay(&hits, from, to);
        else
            land->performRaycast(&hits, from, to);
        return true;
    }

private:
    btCollisionWorld::RayResultCallback& result_;
    btTransform from_, to_;
};

}  // namespace

void rayTestWorld(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                  btCollisionWorld::RayResultCallback& result)
{
    WorldRay ray(from, to, result);
    world.getBroadphase()->rayTest(from, to, ray);
}

}  // namespace kv
