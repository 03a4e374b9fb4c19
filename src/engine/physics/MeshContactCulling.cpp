#include "engine/physics/MeshContactCulling.h"

#include <BulletCollision/CollisionDispatch/btConvexConcaveCollisionAlgorithm.h>

#include <algorithm>

#include "engine/physics/ConvexTriangleContact.h"

namespace kv {

namespace {

// Beyond the reach of a contact by this much, GJK's own rounding cannot bring a triangle back.
constexpr btScalar kSlack = 0.01f;

btVector3 closestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c)
{
    // By the Voronoi regions of the vertices, edges and face.
    btVector3 ab = b - a, ac = c - a, ap = p - a;
    btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    btVector3 bp = p - b;
    btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    btScalar vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    btVector3 cp = p - c;
    btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    btScalar denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

btScalar segmentSegmentDistance(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2)
{
    btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
    btScalar s = 0, t = 0;
    if (a <= SIMD_EPSILON && e <= SIMD_EPSILON) return r.length();
    if (a <= SIMD_EPSILON) {
        t = btClamped(f / e, btScalar(0), btScalar(1));
    } else {
        btScalar c = d1.dot(r);
        if (e <= SIMD_EPSILON) {
            s = btClamped(-c / a, btScalar(0), btScalar(1));
        } else {
            btScalar b = d1.dot(d2), denom = a * e - b * b;
            s = denom > 0 ? btClamped((b * f - c * e) / denom, btScalar(0), btScalar(1)) : 0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = btClamped(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = btClamped((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).length();
}

TriangleSides sidesOf(const btVector3* t)
{
    TriangleSides s;
    btVector3 n = (t[1] - t[0]).cross(t[2] - t[0]);
    for (int i = 0; i < 3; ++i) {
        // Unnormalised: a gap is compared with the reach scaled by the axis's length.
        s.across[i] = n.cross(t[(i + 1) % 3] - t[i]);
        btScalar edge = s.across[i].dot(t[i]), opposite = s.across[i].dot(t[(i + 2) % 3]);
        s.lo[i] = std::min(edge, opposite);
        s.hi[i] = std::max(edge, opposite);
        s.length2[i] = s.across[i].length2();
    }
    s.normal = n;
    s.offset = n.dot(t[0]);
    s.normal2 = n.length2();
    return s;
}

// Whether the triangle comes within `reach` of the segment. Most triangles left out lie
// beside the segment, past one of their own sides: projected on the face across that side,
// the two are already farther apart than the reach, and nothing more need be measured.
// Most kept ones lie under an end of the segment, within reach of their face.
bool withinReach(const btVector3& p, const btVector3& q, const btVector3* t, const TriangleSides& s, btScalar reach)
{
    bool pOver = true, qOver = true;  // an end within all three bands is over the face
    for (int i = 0; i < 3; ++i) {
        btScalar dp = s.across[i].dot(p), dq = s.across[i].dot(q);
        btScalar gap = std::max(std::min(dp, dq) - s.hi[i], s.lo[i] - std::max(dp, dq));
        if (gap > 0 && gap * gap > reach * reach * s.length2[i]) return false;
        pOver = pOver && s.lo[i] <= dp && dp <= s.hi[i];
        qOver = qOver && s.lo[i] <= dq && dq <= s.hi[i];
    }
    // Heights over the face's plane, scaled by the normal's length as the reach is.
    btScalar hp = s.normal.dot(p) - s.offset, hq = s.normal.dot(q) - s.offset;
    btScalar reach2 = reach * reach * s.normal2;
    bool oneSide = (hp > 0 && hq > 0) || (hp < 0 && hq < 0);
    if (oneSide && hp * hp > reach2 && hq * hq > reach2) return false;
    if ((pOver && hp * hp <= reach2) || (qOver && hq * hq <= reach2)) return true;
    return segmentTriangleDistance(p, q, t[0], t[1], t[2]) <= reach;
}

// Collects the sides of every triangle of a mesh's first part.
class SidesCollector : public btTriangleCallback {
public:
    explicit SidesCollector(std::vector<TriangleSides>& sides) : sides_(sides) {}
    void processTriangle(btVector3* triangle, int partId, int triangleIndex) override
    {
        if (partId != 0 || triangleIndex < 0) return;
        if (triangleIndex >= static_cast<int>(sides_.size())) sides_.resize(triangleIndex + 1);
        sides_[triangleIndex] = sidesOf(triangle);
    }

private:
    std::vector<TriangleSides>& sides_;
};

// Bullet's per-triangle contact, for the triangles that come within reach of a capsule's core.
class CullingCallback : public btTriangleCallback {
public:
    CullingCallback(const CulledTriangleMeshShape& mesh, ConvexTriangleContact& contact, const btVector3& p, const btVector3& q,
                    btScalar reach)
        : mesh_(mesh), contact_(contact), p_(p), q_(q), reach_(reach)
    {
    }
    void processTriangle(btVector3* triangle, int partId, int triangleIndex) override
    {
        // Bullet drops a triangle outside the query's box first thing; so can we, before the
        // dearer test.
        if (!TestTriangleAgainstAabb2(triangle, contact_.aabbMin(), contact_.aabbMax())) return;
        TriangleSides worked;
        const TriangleSides* sides = mesh_.sides(partId, triangleIndex);
        if (!sides) {
            worked = sidesOf(triangle);
            sides = &worked;
        }
        if (!withinReach(p_, q_, triangle, *sides, reach_)) return;
        contact_.collide(triangle, partId, triangleIndex);
    }

private:
    const CulledTriangleMeshShape& mesh_;
    ConvexTriangleContact& contact_;
    btVector3 p_, q_;
    btScalar reach_;
};

// Bullet's own convex-against-mesh algorithm, with its per-triangle contacts made directly and,
// for a capsule against a culled mesh, only for the triangles within its reach.
class ConvexMeshAlgorithm : public btConvexConcaveCollisionAlgorithm {
public:
    ConvexMeshAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                        const btCollisionObjectWrapper* body1, bool swapped)
        : btConvexConcaveCollisionAlgorithm(ci, body0, body1, swapped), swapped_(swapped)
    {
        btManifoldArray manifolds;
        getAllContactManifolds(manifolds);
        manifold_ = manifolds.size() ? manifolds[0] : nullptr;
        const btCollisionObjectWrapper* convex = swapped ? body1 : body0;
        plain_ = ConvexTriangleContact::plainAlgorithm(*static_cast<btCollisionDispatcher*>(ci.m_dispatcher1),
                                                       convex->getCollisionShape()->getShapeType());
    }

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override
    {
        const btCollisionObjectWrapper* convexWrap = swapped_ ? body1 : body0;
        const btCollisionObjectWrapper* meshWrap = swapped_ ? body0 : body1;
        const btCollisionShape* convex = convexWrap->getCollisionShape();
        const btCollisionShape* mesh = meshWrap->getCollisionShape();
        if (!direct(convex, mesh, info, *result)) {
            btConvexConcaveCollisionAlgorithm::processCollision(body0, body1, info, result);
            return;
        }
        auto* concave = static_cast<const btConcaveShape*>(mesh);
        result->setPersistentManifold(manifold_);
        ConvexTriangleContact contact(convexWrap, meshWrap, concave->getMargin(), manifold_, result, info, plain_->m_pdSolver);
        manifold_->setBodies(convexWrap->getCollisionObject(), meshWrap->getCollisionObject());
        const CulledTriangleMeshShape* culled = culledCapsuleMesh(convex, mesh);
        if (culled) {
            auto* capsule = static_cast<const btCapsuleShape*>(convex);
            btVector3 half(0, 0, 0);
            half[capsule->getUpAxis()] = capsule->getHalfHeight();
            const btTransform& toMesh = contact.convexInMesh();
            btScalar reach = capsule->getRadius() + culled->getMargin() + manifold_->getContactBreakingThreshold() + kSlack;
            CullingCallback culling(*culled, contact, toMesh(half), toMesh(-half), reach);
            culled->processAllTriangles(&culling, contact.aabbMin(), contact.aabbMax());
        } else {
            concave->processAllTriangles(&contact, contact.aabbMin(), contact.aabbMax());
        }
        result->refreshContactPoints();
    }

    template <bool Swapped>
    struct Create : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override
        {
            void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(ConvexMeshAlgorithm));
            return new (memory) ConvexMeshAlgorithm(ci, body0, body1, Swapped);
        }
    };

private:
    // Closest-point queries, and shapes or settings Bullet handles otherwise, take Bullet's own path.
    bool direct(const btCollisionShape* convex, const btCollisionShape* mesh, const btDispatcherInfo& info,
                const btManifoldResult& result) const
    {
        return manifold_ && plain_ && ConvexTriangleContact::followed(*plain_) && result.m_closestPointDistanceThreshold == 0 &&
               convex->isConvex() && mesh->isConcave() && mesh->getShapeType() != SDF_SHAPE_PROXYTYPE &&
               ConvexTriangleContact::takesPlainPath(*static_cast<const btConvexShape*>(convex), info);
    }

    // The mesh, where the culling serves this pair; looked up again only when a shape changes.
    const CulledTriangleMeshShape* culledCapsuleMesh(const btCollisionShape* convex, const btCollisionShape* mesh)
    {
        if (convex != seenConvex_ || mesh != seenMesh_) {
            seenConvex_ = convex;
            seenMesh_ = mesh;
            culled_ = convex->getShapeType() == CAPSULE_SHAPE_PROXYTYPE ? dynamic_cast<const CulledTriangleMeshShape*>(mesh) : nullptr;
        }
        return culled_;
    }

    bool swapped_;
    btPersistentManifold* manifold_;
    const btConvexConvexAlgorithm::CreateFunc* plain_;
    const btCollisionShape* seenConvex_ = nullptr;
    const btCollisionShape* seenMesh_ = nullptr;
    const CulledTriangleMeshShape* culled_ = nullptr;
};

}  // namespace

CulledTriangleMeshShape::CulledTriangleMeshShape(btStridingMeshInterface* triangles, bool quantized)
    : btBvhTriangleMeshShape(triangles, quantized), grid_(*this)
{
    workOutSides();
}

void CulledTriangleMeshShape::setLocalScaling(const btVector3& scaling)
{
    btBvhTriangleMeshShape::setLocalScaling(scaling);
    grid_ = MeshTriangleGrid(*this);
    workOutSides();
}

void CulledTriangleMeshShape::workOutSides()
{
    // From the corners as the queries report them, so that the culling sees the same sides.
    sides_.clear();
    SidesCollector collect(sides_);
    btBvhTriangleMeshShape::processAllTriangles(&collect, getLocalAabbMin(), getLocalAabbMax());
}

void CulledTriangleMeshShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                                  const btVector3& aabbMax) const
{
    if (!grid_.processOverlaps(callback, aabbMin, aabbMax)) btBvhTriangleMeshShape::processAllTriangles(callback, aabbMin, aabbMax);
}

void CulledTriangleMeshShape::castRay(btTriangleCallback* callback, const btVector3& from, const btVector3& to)
{
    if (!grid_.processRay(callback, from, to)) performRaycast(callback, from, to);
}

void installMeshContacts(btCollisionDispatcher& dispatcher)
{
    // Stateless, so one of each serves every dispatcher.
    static ConvexMeshAlgorithm::Create<false> convexFirst;
    static ConvexMeshAlgorithm::Create<true> meshFirst;
    for (int convex : {CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE})
        for (int mesh : {TRIANGLE_MESH_SHAPE_PROXYTYPE, TERRAIN_SHAPE_PROXYTYPE}) {
            dispatcher.registerCollisionCreateFunc(convex, mesh, &convexFirst);
            dispatcher.registerCollisionCreateFunc(mesh, convex, &meshFirst);
        }
}

float segmentTriangleDistance(const btVector3& p, const btVector3& q, const btVector3& a, const btVector3& b,
                              const btVector3& c)
{
    btVector3 n = (b - a).cross(c - a);
    if (n.length2() <= SIMD_EPSILON * SIMD_EPSILON) return 0;  // no face to measure to: never culled
    // Through the face: the segment crosses the plane inside all three edges.
    btScalar dp = n.dot(p - a), dq = n.dot(q - a);
    if ((dp <= 0 && dq >= 0) || (dp >= 0 && dq <= 0)) {
        btVector3 x = dp == dq ? p : p + (q - p) * (dp / (dp - dq));
        if (n.dot((b - a).cross(x - a)) >= 0 && n.dot((c - b).cross(x - b)) >= 0 && n.dot((a - c).cross(x - c)) >= 0) return 0;
    }
    // Otherwise the closest points are an end of the segment and the triangle, or the
    // segment and an edge.
    btScalar d = std::min(p.distance(closestOnTriangle(p, a, b, c)), q.distance(closestOnTriangle(q, a, b, c)));
    d = std::min(d, segmentSegmentDistance(p, q, a, b));
    d = std::min(d, segmentSegmentDistance(p, q, b, c));
    d = std::min(d, segmentSegmentDistance(p, q, c, a));
    return d;
}

}  // namespace kv
