/*
 * Checks the engine's mesh contact code in two ways. The distance from a segment to a triangle is
 * compared with a brute-force search over sample points. Then two identical Bullet worlds, one
 * with stock contact handling and one with the engine's, run side by side and must agree exactly
 * after every step in pose, contacts and callback calls. The callback is a Bullet global, so a
 * shared pointer tells it which world is stepping.
 */
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/physics/MeshContactCulling.h"

using kv::segmentTriangleDistance;

namespace {

// The distance found by walking both shapes on a fine grid: never below the true distance,
// and above it by at most the grid's spacing.
float Sampled_distance(const btVector3& p, const btVector3& q, const btVector3& a, const btVector3& b, const btVector3& c)
{
    // Gives 61 points along the segment and 1891 on the triangle, each pair of which is measured.
    constexpr int n = 60;
    float best = 1e9f;
    for (int i = 0; i <= n; ++i) {
        btVector3 s = p + (q - p) * (float(i) / n);
        for (int u = 0; u <= n; ++u)
            for (int v = 0; u + v <= n; ++v) {
                // The weights u/n and v/n never add up to more than 1, which keeps the point
                // inside the triangle; u = n gives b and v = n gives c.
                btVector3 t = a + (b - a) * (float(u) / n) + (c - a) * (float(v) / n);
                best = std::min(best, s.distance(t));
            }
    }
    return best;
}

struct Distance_case {
    const char* what;
    btVector3 p, q;
};

}  // namespace

TEST(Segment_triangle_distance, MatchesTheDistanceFoundBySampling)
{
    // A right triangle lying in the plane y = 0, whose long edge is the line x + z = 2. The case
    // beside that edge runs along x + z = 3, so its distance is 1/√2, about 0.71.
    const btVector3 a(0, 0, 0), b(2, 0, 0), c(0, 0, 2);
    const Distance_case cases[] = {
        {"above the face, level", {0.3f, 0.5f, 0.3f}, {0.8f, 0.5f, 0.6f}},
        {"through the face", {0.4f, -1, 0.4f}, {0.5f, 1, 0.5f}},
        {"along the face, beside the long edge", {1.5f, 0, 1.5f}, {2.5f, 0, 0.5f}},
        {"crossing over an edge", {-1, 0.2f, 0.5f}, {1, 0.2f, 0.5f}},
        {"off a corner", {3, 0.4f, -1}, {4, 1, -2}},
        {"below, pointing away", {0.5f, -0.3f, 0.5f}, {0.5f, -2, 0.5f}},
        {"beside an edge, parallel to it", {1, 0, -0.7f}, {1.8f, 0, -0.7f}},
        {"a point", {0.5f, 1, 3}, {0.5f, 1, 3}},
    };
    for (const Distance_case& k : cases) {
        SCOPED_TRACE(k.what);
        float exact = segmentTriangleDistance(k.p, k.q, a, b, c);
        float sampled = Sampled_distance(k.p, k.q, a, b, c);
        // Sampling can only overestimate, so the exact value may exceed it by no more than
        // rounding. It may lie lower by about the grid spacing, which is 2/60 or 0.033 along the
        // triangle's legs, hence the 0.05.
        EXPECT_LE(exact, sampled + 1e-4f);
        EXPECT_GE(exact, sampled - 0.05f);
    }
}

namespace {

// Every contact-added call, as the game's own callback sees it.
struct Added_contact {
    int part0, index0, part1, index1;
    btVector3 onA, onB, normal;
    btScalar distance;
    // Compares every field without tolerance, so the smallest difference in a float counts.
    bool operator==(const Added_contact&) const = default;
};
// Points at the list of the world now being stepped, and is null between steps. The callback uses
// it unchecked, so a world may only be stepped with the callback installed through Slide::Step.
std::vector<Added_contact>* added_log = nullptr;

bool Log_and_smooth(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int partA, int indexA, const btCollisionObjectWrapper* b,
                    int partB, int indexB)
{
    // Bullet's function takes the triangle's side first, so a and b are passed swapped. It may
    // change the normal, and logging comes after it so that the adjusted contact is recorded.
    if (b->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) btAdjustInternalEdgeContacts(cp, b, a, partB, indexB);
    added_log->push_back({partA, indexA, partB, indexB, cp.m_positionWorldOnA, cp.m_positionWorldOnB, cp.m_normalWorldOnB, cp.m_distance1});
    return true;
}

// The road is a triangle mesh, the land a height field.
enum class Ground { road, land };

struct Slide_case {
    const char* what;
    Ground ground;
    bool hull_frame;  // the frame clipped against each triangle as a hull, which Bullet does its own way
    bool perturbed;   // convex pairs tested again in turned poses for more contacts, as Bullet can
};

// One Bullet world with a road of small triangles (or land of the same shape) and a body of
// two capsule wheels and a box, as the bike is built, driven across the seams in a long slide.
struct Slide {
    // The order of these members matters: the dispatcher is built from the configuration, and the
    // world from the dispatcher, broadphase and solver. Destruction runs in reverse, so the world
    // goes before the things it uses.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<float> vertices;
    std::vector<int> indices;
    std::vector<float> heights;
    std::unique_ptr<btTriangleIndexVertexArray> triangles;
    std::unique_ptr<btConcaveShape> ground_shape;
    // The road shape keeps a pointer to this map, and the edge smoothing in the callback reads it
    // during steps.
    btTriangleInfoMap edges;
    btCollisionObject ground;
    btCapsuleShapeZ wheel{0.31f, 0.38f};
    btBoxShape frame{btVector3(0.18f, 0.25f, 0.65f)};
    btCompoundShape bike;
    std::unique_ptr<btRigidBody> body;
    std::vector<Added_contact> added;

    static constexpr int columns = 24, rows = 200;
    // Over the strip's width of 6 m to each side the height stays within 0.05 + 0.12 = 0.17 of
    // zero, well inside the limits of -1 and 1 given to the height field.
    static float Height(float x, float z) { return 0.05f * std::sin(0.7f * z) + 0.02f * x; }

    Slide(const Slide_case& k, bool ours)
    {
        Ground kind = k.ground;
        // Apart from the road's shape class below, this is the only difference between the two
        // worlds. Any further one would make the comparison meaningless.
        if (ours) kv::installMeshContacts(dispatcher);
        if (k.hull_frame) {
            // Builds the box's face data, without which Bullet has no hull to clip. The flag then
            // makes it look for a separating axis between the hulls.
            frame.initializePolyhedralFeatures();
            world.getDispatchInfo().m_enableSatConvex = true;
        }
        if (k.perturbed) configuration.setConvexConvexMultipointIterations();
        // A gently rolling strip of 0.5 m squares, so contacts move from face to face.
        if (kind == Ground::road) {
            for (int z = 0; z <= rows; ++z)
                for (int x = 0; x <= columns; ++x) {
                    // Covers x from -6 to 6 and z from -5 to 95, with x running fastest; the
                    // indices below rely on that order.
                    float fx = 0.5f * float(x) - 6, fz = 0.5f * float(z) - 5;
                    vertices.insert(vertices.end(), {fx, Height(fx, fz), fz});
                }
            for (int z = 0; z < rows; ++z)
                for (int x = 0; x < columns; ++x) {
                    int i = z * (columns + 1) + x;
                    // With 25 vertices to a row, the first square gives the triangles 0, 25, 1 and
                    // 1, 25, 26. Both are wound so that their normals point up.
                    indices.insert(indices.end(), {i, i + columns + 1, i + 1, i + 1, i + columns + 1, i + columns + 2});
                }
            // Bullet keeps pointers into both vectors instead of copying them, so they must be
            // complete by now and must not grow afterwards.
            triangles = std::make_unique<btTriangleIndexVertexArray>(int(indices.size() / 3), indices.data(), 3 * int(sizeof(int)),
                                                                     int(vertices.size() / 3), vertices.data(), 3 * int(sizeof(float)));
            std::unique_ptr<btBvhTriangleMeshShape> road;
            if (ours)
                road = std::make_unique<kv::CulledTriangleMeshShape>(triangles.get(), true);
            else
                road = std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true);
            btGenerateInternalEdgeInfo(road.get(), &edges);
            ground_shape = std::move(road);
            // Bullet calls the contact-added callback only for objects with this flag. The land
            // does not set it, so its log stays empty.
            ground.setCollisionFlags(ground.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        } else {
            for (int z = 0; z <= rows; ++z)
                for (int x = 0; x <= columns; ++x) heights.push_back(Height(0.5f * float(x) - 6, 0.5f * float(z) - 5));
            auto land = std::make_unique<btHeightfieldTerrainShape>(columns + 1, rows + 1, heights.data(), 1.0f, -1.0f, 1.0f, 1,
                                                                    PHY_FLOAT, false);
            // The height field has squares of 1 unit, which this shrinks to the road's 0.5 m. Its
            // 200 rows then span 100 m, and the shift below puts their centre at z = 45, so they
            // run from -5 to 95 like the road.
            land->setLocalScaling({0.5f, 1, 0.5f});
            ground_shape = std::move(land);
            // The field is centred on its origin.
            ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0, 0.25f * rows - 5)));
        }
        ground.setCollisionShape(ground_shape.get());
        world.addCollisionObject(&ground);

        // Both wheels share one shape. Their centres sit one radius up, so they touch down at the
        // body's own y = 0. The frame must be added third, because the test recognises it by child
        // index 2.
        bike.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.31f, 0.62f)), &wheel);
        bike.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.31f, -0.62f)), &wheel);
        bike.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.78f, 0)), &frame);
        btVector3 inertia;
        bike.calculateLocalInertia(220, inertia);
        // Starts leaning by 0.2 radians and above the ground, so the wheels do not land together.
        btTransform start(btQuaternion(btVector3(0, 0, 1), 0.2f), btVector3(0.3f, 0.4f, 0));
        body = std::make_unique<btRigidBody>(220, nullptr, &bike, inertia);
        body->setWorldTransform(start);
        body->setLinearVelocity({1.5f, 0, 9});
        body->setAngularVelocity({0, 0.8f, 0});
        // A sleeping body would stop producing contacts to compare.
        body->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(body.get());
    }
    // The body and the shapes are declared after the world and so are destroyed before it. They
    // must be taken out first, or the world would be left holding dead pointers.
    ~Slide()
    {
        world.removeRigidBody(body.get());
        world.removeCollisionObject(&ground);
    }
    void Step(int step)
    {
        // Pushed on along the road and weaving from side to side, as the rider would; now and
        // then dropped on its side, so the box meets the ground too.
        body->applyCentralForce({150 * std::sin(0.05f * float(step)), 0, 400});
        // Happens at steps 60, 160 and 260 of the 300.
        if (step % 100 == 60) body->applyTorqueImpulse({0, 0, 400});
        added_log = &added;
        // With no substeps allowed, Bullet advances by exactly the time given and does not
        // interpolate, so one call is one step in both worlds.
        world.stepSimulation(1.0f / 50, 0, 1.0f / 50);
        added_log = nullptr;
    }
};

// Every point of every manifold, field by field, in the dispatcher's order.
void Expect_same_manifolds(const Slide& plain, const Slide& ours)
{
    // The loop below uses one count for both worlds, so they must agree first.
    ASSERT_EQ(plain.dispatcher.getNumManifolds(), ours.dispatcher.getNumManifolds());
    for (int m = 0; m < plain.dispatcher.getNumManifolds(); ++m) {
        const btPersistentManifold* a = plain.dispatcher.getManifoldByIndexInternal(m);
        const btPersistentManifold* b = ours.dispatcher.getManifoldByIndexInternal(m);
        // The two worlds have different body pointers, so what is compared is whether the bike
        // comes first.
        ASSERT_EQ(a->getBody0() == plain.body.get(), b->getBody0() == ours.body.get()) << "manifold " << m;
        ASSERT_EQ(a->getNumContacts(), b->getNumContacts()) << "manifold " << m;
        for (int i = 0; i < a->getNumContacts(); ++i) {
            SCOPED_TRACE(testing::Message() << "manifold " << m << ", point " << i);
            const btManifoldPoint& p = a->getContactPoint(i);
            const btManifoldPoint& q = b->getContactPoint(i);
            EXPECT_EQ(p.m_localPointA, q.m_localPointA);
            EXPECT_EQ(p.m_localPointB, q.m_localPointB);
            EXPECT_EQ(p.m_positionWorldOnA, q.m_positionWorldOnA);
            EXPECT_EQ(p.m_positionWorldOnB, q.m_positionWorldOnB);
            EXPECT_EQ(p.m_normalWorldOnB, q.m_normalWorldOnB);
            EXPECT_EQ(p.m_distance1, q.m_distance1);
            // The impulse also covers the solver's result, and the lifetime shows that a point was
            // carried over from step to step alike.
            EXPECT_EQ(p.m_appliedImpulse, q.m_appliedImpulse);
            EXPECT_EQ(p.m_lifeTime, q.m_lifeTime);
            EXPECT_EQ(std::tie(p.m_partId0, p.m_index0, p.m_partId1, p.m_index1), std::tie(q.m_partId0, q.m_index0, q.m_partId1, q.m_index1));
        }
    }
}

}  // namespace

TEST(Mesh_contacts, MakeBulletsOwnContactsBitForBit)
{
    // The callback is global to the process, so the former one is put back at the end.
    ContactAddedCallback kept = gContactAddedCallback;
    gContactAddedCallback = Log_and_smooth;
    const Slide_case cases[] = {
        {"road", Ground::road, false, false},
        {"land", Ground::land, false, false},
        {"road, the frame a hull", Ground::road, true, false},
        {"road, perturbed tests", Ground::road, false, true},
    };
    for (const Slide_case& k : cases) {
        SCOPED_TRACE(k.what);
        Slide plain(k, false), ours(k, true);
        int touching = 0, box_touching = 0;
        for (int step = 0; step < 300; ++step) {
            SCOPED_TRACE(testing::Message() << "step " << step);
            plain.Step(step);
            ours.Step(step);
            const btTransform& a = plain.body->getWorldTransform();
            const btTransform& b = ours.body->getWorldTransform();
            ASSERT_EQ(a.getOrigin(), b.getOrigin());
            ASSERT_EQ(a.getRotation(), b.getRotation());
            Expect_same_manifolds(plain, ours);
            // The logs are not emptied between steps, so this covers every call so far, in order.
            ASSERT_EQ(plain.added, ours.added);
            // A failed ASSERT inside the helper ends only the helper, so the loop has to stop here
            // itself.
            if (HasFailure()) break;
            for (int m = 0; m < plain.dispatcher.getNumManifolds(); ++m) {
                const btPersistentManifold* manifold = plain.dispatcher.getManifoldByIndexInternal(m);
                touching += manifold->getNumContacts();
                // The bike's side of a contact names its part: the box is the third.
                bool bike_first = manifold->getBody0() == plain.body.get();
                for (int i = 0; i < manifold->getNumContacts(); ++i) {
                    const btManifoldPoint& p = manifold->getContactPoint(i);
                    if ((bike_first ? p.m_index0 : p.m_index1) == 2) ++box_touching;
                }
            }
        }
        EXPECT_GT(touching, 300) << "the wheels must ride on the ground for the comparison to mean anything";
        EXPECT_GT(box_touching, 0) << "the frame must meet the ground too";
        // Five metres are ten squares of the ground from the start at z = 0.
        EXPECT_GT(plain.body->getWorldTransform().getOrigin().z(), 5) << "the slide must cross many faces";
        if (k.ground == Ground::road) {
            EXPECT_GT(plain.added.size(), 300u) << "the road's contacts go through the callback";
        }
    }
    gContactAddedCallback = kept;
}
