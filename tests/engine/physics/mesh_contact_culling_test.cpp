#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/MeshContactCulling.h"

using kv::segmentTriangleDistance;

namespace {

// The distance found by walking both shapes on a fine grid: never below the true distance,
// and above it by at most the grid's spacing.
float Sampled_distance(const btVector3& p, const btVector3& q, const btVector3& a, const btVector3& b, const btVector3& c)
{
    constexpr int n = 60;
    float best = 1e9f;
    for (int i = 0; i <= n; ++i) {
        btVector3 s = p + (q - p) * (float(i) / n);
        for (int u = 0; u <= n; ++u)
            for (int v = 0; u + v <= n; ++v) {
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
        EXPECT_LE(exact, sampled + 1e-4f);
        EXPECT_GE(exact, sampled - 0.05f);
    }
}

namespace {

// One Bullet world with a road of small triangles and a body of two capsule wheels and a
// box, as the bike is built, driven across the road's seams in a long slide.
struct Slide {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<float> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> triangles;
    std::unique_ptr<btBvhTriangleMeshShape> road;
    btCollisionObject ground;
    btCapsuleShapeZ wheel{0.31f, 0.38f};
    btBoxShape frame{btVector3(0.18f, 0.25f, 0.65f)};
    btCompoundShape bike;
    std::unique_ptr<btRigidBody> body;

    explicit Slide(bool culled)
    {
        if (culled) kv::installMeshContacts(dispatcher);
        // A gently rolling strip of 0.5 m squares, so contacts move from face to face.
        constexpr int columns = 24, rows = 200;
        for (int z = 0; z <= rows; ++z)
            for (int x = 0; x <= columns; ++x) {
                float fx = 0.5f * float(x) - 6, fz = 0.5f * float(z) - 5;
                vertices.insert(vertices.end(), {fx, 0.05f * std::sin(0.7f * fz) + 0.02f * fx, fz});
            }
        for (int z = 0; z < rows; ++z)
            for (int x = 0; x < columns; ++x) {
                int i = z * (columns + 1) + x;
                indices.insert(indices.end(), {i, i + columns + 1, i + 1, i + 1, i + columns + 1, i + columns + 2});
            }
        triangles = std::make_unique<btTriangleIndexVertexArray>(int(indices.size() / 3), indices.data(), 3 * int(sizeof(int)),
                                                                 int(vertices.size() / 3), vertices.data(), 3 * int(sizeof(float)));
        if (culled)
            road = std::make_unique<kv::CulledTriangleMeshShape>(triangles.get(), true);
        else
            road = std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true);
        ground.setCollisionShape(road.get());
        world.addCollisionObject(&ground);

        bike.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.31f, 0.62f)), &wheel);
        bike.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.31f, -0.62f)), &wheel);
        bike.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.78f, 0)), &frame);
        btVector3 inertia;
        bike.calculateLocalInertia(220, inertia);
        btTransform start(btQuaternion(btVector3(0, 0, 1), 0.2f), btVector3(0.3f, 0.4f, 0));
        body = std::make_unique<btRigidBody>(220, nullptr, &bike, inertia);
        body->setWorldTransform(start);
        body->setLinearVelocity({1.5f, 0, 9});
        body->setAngularVelocity({0, 0.8f, 0});
        body->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(body.get());
    }
    ~Slide()
    {
        world.removeRigidBody(body.get());
        world.removeCollisionObject(&ground);
    }
};

}  // namespace

TEST(Mesh_contact_culling, LeavesTheSimulationBitForBit)
{
    Slide plain(false), culled(true);
    int touching = 0;
    for (int step = 0; step < 300; ++step) {
        // Pushed on along the road and weaving from side to side, as the rider would.
        for (Slide* s : {&plain, &culled}) {
            s->body->applyCentralForce({150 * std::sin(0.05f * float(step)), 0, 400});
            s->world.stepSimulation(1.0f / 50, 0, 1.0f / 50);
        }
        const btTransform& a = plain.body->getWorldTransform();
        const btTransform& b = culled.body->getWorldTransform();
        ASSERT_EQ(a.getOrigin(), b.getOrigin()) << "step " << step;
        ASSERT_EQ(a.getRotation(), b.getRotation()) << "step " << step;
        ASSERT_EQ(plain.dispatcher.getNumManifolds(), culled.dispatcher.getNumManifolds()) << "step " << step;
        for (int m = 0; m < plain.dispatcher.getNumManifolds(); ++m)
            touching += plain.dispatcher.getManifoldByIndexInternal(m)->getNumContacts();
    }
    EXPECT_GT(touching, 300) << "the wheels must ride on the road for the comparison to mean anything";
    EXPECT_GT(plain.body->getWorldTransform().getOrigin().z(), 5) << "the slide must cross many faces";
}
