#pragma once
// A convex shape's contacts with the triangles of a mesh or height field. Bullet makes them
// per triangle through its dispatcher: it looks up, allocates, runs and frees a convex-convex
// algorithm for every triangle near the shape. This does the same work in the same order
// (the same early out, the same GJK and penetration solver on the same inputs, the same
// calls on the manifold result), with none of that around it, so the contacts are Bullet's
// to the last bit.
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <btBulletCollisionCommon.h>

#include <optional>

namespace kv {

class ConvexTriangleContact : public btTriangleCallback {
public:
    // The maker of Bullet's plain convex-convex algorithm, where the dispatcher would use it
    // for a shape of this type against a triangle; null where it would use another one.
    static const btConvexConvexAlgorithm::CreateFunc* plainAlgorithm(btCollisionDispatcher& dispatcher, int convexType);
    // Whether that algorithm, as it is set now, makes just the contacts this makes.
    static bool followed(const btConvexConvexAlgorithm::CreateFunc& plain) { return plain.m_numPerturbationIterations == 0; }
    // Whether Bullet's algorithm would take its plain GJK path for this shape.
    static bool takesPlainPath(const btConvexShape& shape, const btDispatcherInfo& info);

    // As Bullet's convex-concave algorithm sets up its callback for one test; `result` is
    // already told of `manifold`.
    ConvexTriangleContact(const btCollisionObjectWrapper* convex, const btCollisionObjectWrapper* mesh, btScalar triangleMargin,
                          btPersistentManifold* manifold, btManifoldResult* result, const btDispatcherInfo& info,
                          btConvexPenetrationDepthSolver* solver);

    // The box, in the mesh's frame, that triangles are listed for.
    const btVector3& aabbMin() const { return aabbMin_; }
    const btVector3& aabbMax() const { return aabbMax_; }
    const btTransform& convexInMesh() const { return convexInMesh_; }

    void processTriangle(btVector3* triangle, int partId, int triangleIndex) override;
    // For a triangle already known to meet the box.
    void collide(const btVector3* triangle, int partId, int triangleIndex);

private:
    bool clearOfPlane(const btMatrix3x3& worldToConvex, const btVector3& normal, const btVector3& corner) const;

    const btCollisionObjectWrapper* convex_;
    const btCollisionObjectWrapper* mesh_;
    const btConvexShape* convexShape_;
    btPersistentManifold* manifold_;
    btManifoldResult* result_;
    const btDispatcherInfo& info_;
    btConvexPenetrationDepthSolver* solver_;
    btTransform convexInMesh_;
    btVector3 aabbMin_, aabbMax_;
    btScalar triangleMargin_;
    btScalar threshold_;
    // Worked out at the first triangle collided with; most tests have none.
    struct Near {
        btMatrix3x3 worldToConvex;
        // One triangle shape, its corners set for each triangle: the solvers only read them.
        btTriangleShape triangle;
    };
    std::optional<Near> near_;
};

}  // namespace kv
