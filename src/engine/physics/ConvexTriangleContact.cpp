#include "engine/physics/ConvexTriangleContact.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <typeinfo>

namespace kv {

// The steps below follow Bullet 3.24's btConvexTriangleCallback::processTriangle,
// btConvexConcaveCollisionAlgorithm's set-up of it and btConvexConvexAlgorithm::processCollision,
// expression for expression: a reordered sum would move contacts in their last bits.

const btConvexConvexAlgorithm::CreateFunc* ConvexTriangleContact::plainAlgorithm(btCollisionDispatcher& dispatcher, int convexType)
{
    // The dispatcher's table is filled from its configuration; nothing of ours overrides the
    // pairs with a single triangle.
    btCollisionAlgorithmCreateFunc* create =
        dispatcher.getCollisionConfiguration()->getCollisionAlgorithmCreateFunc(convexType, TRIANGLE_SHAPE_PROXYTYPE);
    if (!create || typeid(*create) != typeid(btConvexConvexAlgorithm::CreateFunc)) return nullptr;
    return static_cast<const btConvexConvexAlgorithm::CreateFunc*>(create);
}

bool ConvexTriangleContact::takesPlainPath(const btConvexShape& shape, const btDispatcherInfo& info)
{
    // Hulls with polyhedral features are clipped against the triangle instead (with SAT on).
    if (!shape.isPolyhedral()) return true;
    return !(info.m_enableSatConvex && static_cast<const btPolyhedralConvexShape&>(shape).getConvexPolyhedron());
}

ConvexTriangleContact::ConvexTriangleContact(const btCollisionObjectWrapper* convex, const btCollisionObjectWrapper* mesh,
                                             btScalar triangleMargin, btPersistentManifold* manifold, btManifoldResult* result,
                                             const btDispatcherInfo& info, btConvexPenetrationDepthSolver* solver)
    : convex_(convex),
      mesh_(mesh),
      convexShape_(static_cast<const btConvexShape*>(convex->getCollisionShape())),
      manifold_(manifold),
      result_(result),
      info_(info),
      solver_(solver),
      triangleMargin_(triangleMargin)
{
    convexInMesh_ = mesh->getWorldTransform().inverse() * convex->getWorldTransform();
    convexShape_->getAabb(convexInMesh_, aabbMin_, aabbMax_);
    btScalar extraMargin = triangleMargin + result->m_closestPointDistanceThreshold;
    btVector3 extra(extraMargin, extraMargin, extraMargin);
    aabbMax_ += extra;
    aabbMin_ -= extra;
    threshold_ = manifold->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold;
}

void ConvexTriangleContact::processTriangle(btVector3* triangle, int partId, int triangleIndex)
{
    if (!TestTriangleAgainstAabb2(triangle, aabbMin_, aabbMax_)) return;
    collide(triangle, partId, triangleIndex);
}

bool ConvexTriangleContact::clearOfPlane(const btMatrix3x3& worldToConvex, const btVector3& normal, const btVector3& corner) const
{
    btVector3 localPt = convexShape_->localGetSupportingVertex(worldToConvex * normal);
    btVector3 worldPt = convex_->getWorldTransform() * localPt;
    btScalar proj_distPt = normal.dot(worldPt);
    btScalar proj_distTr = normal.dot(corner);
    btScalar dist = proj_distTr - proj_distPt;
    return dist > threshold_;
}

void ConvexTriangleContact::collide(const btVector3* triangle, int partId, int triangleIndex)
{
    if (!near_) {
        // The same for every triangle of this test, so worked out once.
        near_.emplace();
        near_->worldToConvex = convex_->getWorldTransform().getBasis().inverse();
        near_->triangle.setMargin(triangleMargin_);
    }
    const btMatrix3x3& worldToConvex = near_->worldToConvex;
    btTriangleShape& shape = near_->triangle;

    // Bullet's early out: the shape wholly on one side of the triangle's plane.
    const btTransform& meshPose = mesh_->getWorldTransform();
    const btVector3 v0 = meshPose * triangle[0];
    const btVector3 v1 = meshPose * triangle[1];
    const btVector3 v2 = meshPose * triangle[2];
    btVector3 normal = (v1 - v0).cross(v2 - v0);
    normal.normalize();
    if (clearOfPlane(worldToConvex, normal, v0)) return;
    normal *= -1;
    if (clearOfPlane(worldToConvex, normal, v0)) return;

    shape.m_vertices1[0] = triangle[0];
    shape.m_vertices1[1] = triangle[1];
    shape.m_vertices1[2] = triangle[2];
    btCollisionObjectWrapper triangleWrap(mesh_, &shape, mesh_->getCollisionObject(), meshPose, partId, triangleIndex);

    const btCollisionObjectWrapper* kept;
    bool meshFirst = result_->getBody0Internal() == mesh_->getCollisionObject();
    if (meshFirst) {
        kept = result_->getBody0Wrap();
        result_->setBody0Wrap(&triangleWrap);
        result_->setShapeIdentifiersA(partId, triangleIndex);
    } else {
        kept = result_->getBody1Wrap();
        result_->setBody1Wrap(&triangleWrap);
        result_->setShapeIdentifiersB(partId, triangleIndex);
    }

    // The convex-convex algorithm on the shared manifold: its capsule and sphere shortcuts never
    // apply to a triangle, and without polyhedral clipping it goes straight to GJK.
    result_->setPersistentManifold(manifold_);
    btGjkPairDetector::ClosestPointInput input;
    btVoronoiSimplexSolver simplexSolver;
    btGjkPairDetector gjkPairDetector(convexShape_, &shape, &simplexSolver, solver_);
    gjkPairDetector.setMinkowskiA(convexShape_);
    gjkPairDetector.setMinkowskiB(&shape);
    input.m_maximumDistanceSquared = convexShape_->getMargin() + shape.getMargin() + manifold_->getContactBreakingThreshold() +
                                     result_->m_closestPointDistanceThreshold;
    input.m_maximumDistanceSquared *= input.m_maximumDistanceSquared;
    input.m_transformA = convex_->getWorldTransform();
    input.m_transformB = triangleWrap.getWorldTransform();
    gjkPairDetector.getClosestPoints(input, *result_, info_.m_debugDraw);

    if (meshFirst)
        result_->setBody0Wrap(kept);
    else
        result_->setBody1Wrap(kept);
}

}  // namespace kv
