// The grid over a mesh's tree, the height field's early way out and our world ray test
// must answer exactly as Bullet's own walks do: the same triangles, in the same order.
#include <gtest/gtest.h>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/HeightfieldShape.h"
#include "engine/physics/MeshContactCulling.h"
#include "engine/physics/WorldRayTest.h"

namespace {

// A triangle exactly as a callback was handed it. Equality allows no tolerance and goes corner by
// corner, so the same triangle begun from another corner counts as different.
struct Listed {
    btVector3 corners[3];
    int part, index;
    bool operator==(const Listed& o) const
    {
        return part == o.part && index == o.index && corners[0] == o.corners[0] && corners[1] == o.corners[1] &&
               corners[2] == o.corners[2];
    }
};

class Lister : public btTriangleCallback {
public:
    // Copies the corners, because the array belongs to the caller and Bullet's walks refill it for
    // the next triangle.
    void processTriangle(btVector3* t, int part, int index) override { listed.push_back({{t[0], t[1], t[2]}, part, index}); }
    std::vector<Listed> listed;
};

// A winding road strip of long, thin triangles across a wide area, as a track's road is,
// with a few loose triangles (one flat on an axis, one a sliver) thrown in.
struct Road {
    // The vertex array built below keeps pointers into these two vectors, not copies. Neither may
    // grow once data is made, and the road must outlive the shapes built on it.
    std::vector<float> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> data;

    Road()
    {
        constexpr int segments = 300;
        for (int i = 0; i <= segments; ++i) {
            // The angle runs from 0 to 6.3, about one turn. Cross-sections are 12 units wide but
            // at most some 3.3 apart, which makes the triangles thin.
            float a = 0.021f * float(i);
            float cx = 120 * std::cos(a), cz = 80 * std::sin(1.3f * a), y = 2 * std::sin(0.05f * float(i));
            float nx = std::cos(a + 0.6f), nz = std::sin(a + 0.6f);
            vertices.insert(vertices.end(), {cx - 6 * nx, y, cz - 6 * nz, cx + 6 * nx, y + 0.1f, cz + 6 * nz});
            // The first section has none before it to join. For i = 1 the triangles are (0, 2, 1)
            // and (1, 2, 3), sharing the edge between 1 and 2.
            if (i > 0) {
                int l0 = 2 * (i - 1), r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
                indices.insert(indices.end(), {l0, l1, r0, r0, l1, r1});
            }
        }
        int base = int(vertices.size() / 3);
        vertices.insert(vertices.end(), {0, 0, 0, 5, 0, 0, 0, 0, 5, 10, 1, 10, 10.001f, 1, 10, 30, 1, 10.0005f});
        indices.insert(indices.end(), {base, base + 1, base + 2, base + 3, base + 4, base + 5});
        data = std::make_unique<btTriangleIndexVertexArray>(int(indices.size() / 3), indices.data(), 3 * int(sizeof(int)),
                                                            int(vertices.size() / 3), vertices.data(), 3 * int(sizeof(float)));
    }
};

// Boxes and rays about the road: small ones as a wheel's, points, flat ones, some too
// large for the grid, some off the mesh.
std::vector<std::pair<btVector3, btVector3>> Queries(const Road& road, int count, float most)
{
    std::vector<std::pair<btVector3, btVector3>> out;
    // The fixed start repeats the same sequence on each call. Unsigned arithmetic wraps by
    // definition, and the shift keeps the top 24 bits, as many as a float holds exactly.
    unsigned seed = 12345;
    auto next = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * float(seed >> 8) / float(1 << 24);
    };
    for (int i = 0; i < count; ++i) {
        // An offset into the floats, not a vertex number. The upper limit is the last vertex, 607,
        // so corner + 2 stays inside the vector.
        int corner = 3 * int(next(0, float(road.vertices.size() / 3 - 1)));
        btVector3 a = i % 5 == 0 ? btVector3(next(-140, 140), next(-4, 5), next(-100, 100))
                                 : btVector3(road.vertices[corner], road.vertices[corner + 1], road.vertices[corner + 2]) +
                                       btVector3(next(-8, 8), next(-1.5f, 1.5f), next(-8, 8));
        btVector3 size(next(0, most), next(0, most / 4), next(0, most));
        if (i % 7 == 0) size = btVector3(0, 0, 0);
        if (i % 11 == 0) size.setY(0);
        out.push_back({a, a + size});
    }
    return out;
}

}  // namespace

// Both shapes read one vertex array, so a difference comes from the walk and not from the data.
// Comparing whole lists covers order and repeats as well as membership.
TEST(Mesh_triangle_grid, ListsWhatTheTreeListsInItsOrder)
{
    Road road;
    // The flag asks for Bullet's compressed tree, whose boxes are rounded outward, so a walk may
    // also list triangles just beyond the query. The grid has to list those extras too.
    btBvhTriangleMeshShape plain(road.data.get(), true);
    kv::CulledTriangleMeshShape gridded(road.data.get(), true);
    int listed = 0;
    for (float most : {0.0f, 2.0f, 15.0f, 400.0f}) {
        for (auto [lo, hi] : Queries(road, 400, most)) {
            Lister walked, found;
            plain.processAllTriangles(&walked, lo, hi);
            gridded.processAllTriangles(&found, lo, hi);
            ASSERT_EQ(walked.listed, found.listed) << "box " << lo.x() << ", " << lo.z() << " size " << most;
            listed += int(found.listed.size());
        }
    }
    // A new scale builds a new tree, with new corners; the grid must not answer for the old.
    gridded.setLocalScaling({1.5f, 1, 1.5f});
    // Bullet keeps a mesh's scale in its vertex array, so scaling gridded also reaches the array
    // that plain reads. The expected lists therefore come from a third shape over an array of its
    // own, and plain is not asked again.
    btTriangleIndexVertexArray scaledData(int(road.indices.size() / 3), road.indices.data(), 3 * int(sizeof(int)),
                                          int(road.vertices.size() / 3), road.vertices.data(), 3 * int(sizeof(float)));
    scaledData.setScaling({1.5f, 1, 1.5f});
    btBvhTriangleMeshShape scaled(&scaledData, true);
    int scaledListed = 0;
    for (auto [lo, hi] : Queries(road, 400, 2)) {
        lo *= btVector3(1.5f, 1, 1.5f);
        hi *= btVector3(1.5f, 1, 1.5f);
        Lister walked, found;
        scaled.processAllTriangles(&walked, lo, hi);
        gridded.processAllTriangles(&found, lo, hi);
        ASSERT_EQ(walked.listed, found.listed) << "scaled, box " << lo.x() << ", " << lo.z();
        scaledListed += int(found.listed.size());
    }
    EXPECT_GT(scaledListed, 100);
    EXPECT_GT(listed, 1000) << "the boxes must meet the road for the comparison to mean anything";
}

TEST(Mesh_triangle_grid, CastsRaysAsTheTreeDoes)
{
    Road road;
    btBvhTriangleMeshShape plain(road.data.get(), true);
    kv::CulledTriangleMeshShape gridded(road.data.get(), true);
    int listed = 0;
    // A failed assertion in here leaves only the lambda, so the rays after it are still cast.
    auto compare = [&](btVector3 from, btVector3 to) {
        Lister walked, found;
        plain.performRaycast(&walked, from, to);
        gridded.castRay(&found, from, to);
        ASSERT_EQ(walked.listed, found.listed) << "ray " << from.x() << ", " << from.y() << ", " << from.z();
        listed += int(found.listed.size());
    };
    for (auto [lo, hi] : Queries(road, 600, 3)) {
        compare(lo + btVector3(0, 2, 0), lo - btVector3(0, 0.5f, 0));  // straight down, as the road check
        compare(lo, hi);
        compare(hi, lo);
    }
    // Along the axes and through shared corners, where the slab test works at its limits.
    const float* v = road.vertices.data();
    // A cross-section is two vertices of three floats, so 6 * i finds the first vertex of section
    // i.
    for (int i = 0; i < 40; ++i) {
        btVector3 corner(v[6 * i], v[6 * i + 1], v[6 * i + 2]);
        compare(corner + btVector3(0, 3, 0), corner - btVector3(0, 3, 0));
        compare(corner - btVector3(2, 0, 0), corner + btVector3(2, 0, 0));
    }
    compare({-200, 1, 0}, {200, 1, 0});  // a long one, left to the tree
    EXPECT_GT(listed, 500);
}

// Bullet finds a triangle's neighbours by asking the shape for the triangles around it, and stores
// edge flags and angles from them. In gridded those questions go to our shape, so a neighbour left
// out would show up here.
TEST(Mesh_triangle_grid, LeavesTheInternalEdgesAsTheyWere)
{
    Road road;
    btBvhTriangleMeshShape plain(road.data.get(), true);
    kv::CulledTriangleMeshShape gridded(road.data.get(), true);
    btTriangleInfoMap a, b;
    btGenerateInternalEdgeInfo(&plain, &a);
    btGenerateInternalEdgeInfo(&gridded, &b);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GT(a.size(), 500);
    for (int i = 0; i < a.size(); ++i) {
        const btTriangleInfo* x = a.getAtIndex(i);
        // Looked up by key, since equal entries may sit in different slots of the two maps.
        const btTriangleInfo* y = b.find(a.getKeyAtIndex(i));
        ASSERT_TRUE(y);
        EXPECT_EQ(x->m_flags, y->m_flags);
        EXPECT_EQ(x->m_edgeV0V1Angle, y->m_edgeV0V1Angle);
        EXPECT_EQ(x->m_edgeV1V2Angle, y->m_edgeV1V2Angle);
        EXPECT_EQ(x->m_edgeV2V0Angle, y->m_edgeV2V0Angle);
    }
}

namespace {

// Rolling land with a pit and a spike, scaled as the game scales its cells: 78 by 58 units
// about its centre.
struct Land {
    static constexpr int columns = 40, rows = 30;
    // The order of these members matters: the initialiser of plain fills heights, and quick then
    // takes the same pointer. The vector must not be resized afterwards, nor a Land copied.
    std::vector<float> heights;
    // Axis 1 is y. Bullet centres a height field between its lowest and highest height, here 0.5,
    // so the pit at -6 lies at -6.5 in the shape's frame and the spike at 7 lies at 6.5.
    btHeightfieldTerrainShape plain{columns, rows, filled(heights), -6.0f, 7.0f, 1, false};
    kv::HeightfieldShape quick{columns, rows, heights.data(), -6.0f, 7.0f, 1, false};

    Land()
    {
        for (btHeightfieldTerrainShape* s : {&plain, static_cast<btHeightfieldTerrainShape*>(&quick)})
            s->setLocalScaling({2, 1, 2});
    }

    static const float* filled(std::vector<float>& heights)
    {
        heights.resize(columns * rows);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) heights[r * columns + c] = 1.5f * std::sin(0.3f * float(c)) * std::cos(0.2f * float(r));
        heights[10 * columns + 12] = -6;
        heights[20 * columns + 30] = 7;
        return heights.data();
    }
};

}  // namespace

// Boxes start up to 6 units outside the land's sides, and also above and below its heights, so
// that clear misses are compared along with real overlaps.
TEST(Heightfield_shape, ListsWhatBulletListsInItsOrder)
{
    Land land;
    btHeightfieldTerrainShape& plain = land.plain;
    kv::HeightfieldShape& quick = land.quick;
    int listed = 0;
    unsigned seed = 7;
    auto next = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * float(seed >> 8) / float(1 << 24);
    };
    for (int i = 0; i < 3000; ++i) {
        float size = i % 5 == 0 ? next(5, 60) : next(0, 2);
        btVector3 lo(next(-45, 45), next(-8, 9), next(-35, 35));
        btVector3 hi = lo + btVector3(size, next(0, 1.5f), size);
        Lister bullet, ours;
        plain.processAllTriangles(&bullet, lo, hi);
        quick.processAllTriangles(&ours, lo, hi);
        ASSERT_EQ(bullet.listed, ours.listed) << "box " << lo.x() << ", " << lo.y() << ", " << lo.z();
        listed += int(ours.listed.size());
    }
    EXPECT_GT(listed, 1000);
}

namespace {

struct Hit {
    const btCollisionObject* object;
    float fraction;
    btVector3 normal;
    int part, index;
    bool operator==(const Hit& o) const
    {
        return object == o.object && fraction == o.fraction && normal == o.normal && part == o.part && index == o.index;
    }
};

class AllHits : public btCollisionWorld::RayResultCallback {
public:
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override
    {
        hits.push_back({r.m_collisionObject, r.m_hitFraction, r.m_hitNormalLocal,
                        r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1,
                        r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1});
        // The returned fraction tells Bullet how far along the ray to go on looking. With 1 the
        // ray keeps its full length, and hits behind the first are reported too.
        return 1;
    }
    std::vector<Hit> hits;
};

}  // namespace

TEST(World_ray_test, HitsWhatBulletsRayTestHitsInItsOrder)
{
    Road road;
    kv::CulledTriangleMeshShape mesh(road.data.get(), true);
    btBvhTriangleMeshShape plainMesh(road.data.get(), true);
    btBoxShape box(btVector3(1, 0.5f, 2));
    btSphereShape ball(0.8f);
    btCompoundShape bike;
    btCapsuleShapeZ wheel(0.3f, 0.4f);
    bike.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.3f, 0.6f)), &wheel);
    bike.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.8f, 0)), &box);

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    auto add = [&](btCollisionShape* shape, btTransform at) {
        // The world keeps a bare pointer, while the unique_ptr owns the object and holds its
        // address steady as the vector grows. Shape and pose come before adding, because the
        // broadphase box is computed from them then.
        objects.push_back(std::make_unique<btCollisionObject>());
        objects.back()->setCollisionShape(shape);
        objects.back()->setWorldTransform(at);
        world.addCollisionObject(objects.back().get());
    };
    // The same road twice over, once as Bullet's own shape and once turned and lifted, so
    // that rays meet ours at a slant and through a pose.
    add(&mesh, btTransform::getIdentity());
    add(&plainMesh, btTransform(btQuaternion(btVector3(0, 1, 0), 0.4f), btVector3(3, 0.5f, -2)));
    add(&mesh, btTransform(btQuaternion(btVector3(1, 1, 0).normalized(), 0.3f), btVector3(-5, 1, 4)));
    for (int i = 0; i < 12; ++i) {
        float a = 0.5f * float(i);
        add(i % 3 == 0 ? static_cast<btCollisionShape*>(&box) : i % 3 == 1 ? static_cast<btCollisionShape*>(&ball) : &bike,
            btTransform(btQuaternion(btVector3(0, 1, 0), a), btVector3(120 * std::cos(a), 2, 80 * std::sin(1.3f * a))));
    }
    world.updateAabbs();

    int hits = 0;
    for (auto [lo, hi] : Queries(road, 500, 4)) {
        // One ray goes 4 units straight down, the other slants across the box. The factor 1.01
        // gives the second a length even where the box is a point: from x = 120 it runs to 121.2.
        for (auto [from, to] : {std::pair{lo + btVector3(0, 3, 0), lo - btVector3(0, 1, 0)}, std::pair{lo, hi * 1.01f}}) {
            AllHits bullet, ours;
            world.rayTest(from, to, bullet);
            kv::rayTestWorld(world, from, to, ours);
            ASSERT_EQ(bullet.hits, ours.hits) << "ray " << from.x() << ", " << from.y() << ", " << from.z();
            hits += int(ours.hits.size());
        }
    }
    EXPECT_GT(hits, 200);

    // Straight down through the road's corners, across its edges and just outside them,
    // where Bullet's edge tolerance still lets a ray hit: a test that leaves out triangles
    // with too little slack loses those hits.
    auto corner = [&](int i) {
        const float* v = &road.vertices[3 * size_t(road.indices[i])];
        return btVector3(v[0], v[1], v[2]);
    };
    int nearEdge = 0;
    for (size_t face = 0; face + 2 < road.indices.size(); face += 3)
        for (int e = 0; e < 3; ++e) {
            btVector3 a = corner(int(face) + e), b = corner(int(face) + (e + 1) % 3), o = corner(int(face) + (e + 2) % 3);
            btVector3 along(b.x() - a.x(), 0, b.z() - a.z());
            btVector3 out(along.z(), 0, -along.x());
            // Seen from above, out stands square to the edge and points away from o. For a = (0,
            // 0, 0), b = (5, 0, 0), o = (0, 0, 5) it starts as (0, 0, -5); the dot product is -25,
            // so it is not turned, and height is 25 / 5 = 5.
            if (out.dot(o - a) > 0) out = -out;
            float height = std::abs(out.dot(o - a)) / out.length();
            out.normalize();
            btVector3 mid = (a + b) * 0.5f;
            // Bullet accepts a point outside an edge by up to a ten-thousandth of the triangle's
            // height over that edge, and the slacks are shares of that height. 0.95e-4 is just
            // within and 1.5e-4 is past it: 0.000475 and 0.00075 units for a height of 5.
            for (float slack : {0.0f, 0.2e-4f, 0.6e-4f, 0.95e-4f, 1.5e-4f, 1e-3f, 0.05f})
                for (btVector3 at : {mid + out * (slack * height), a + (a - o) * slack}) {
                    AllHits bullet, ours;
                    btVector3 from = at + btVector3(0, 3, 0), to = at - btVector3(0, 1, 0);
                    world.rayTest(from, to, bullet);
                    kv::rayTestWorld(world, from, to, ours);
                    ASSERT_EQ(bullet.hits, ours.hits) << "ray " << from.x() << ", " << from.z() << " by edge " << e
                                                      << " of face " << face / 3 << ", " << slack << " out";
                    nearEdge += int(ours.hits.size());
                }
        }
    EXPECT_GT(nearEdge, 10000);

    // Land under the road, once level and once turned: rays straight down through every
    // corner, edge and diagonal of its cells, and slanted ones across several cells.
    Land land;
    add(&land.quick, btTransform(btQuaternion::getIdentity(), btVector3(0, -1, 0)));
    add(&land.plain, btTransform(btQuaternion(btVector3(0, 1, 0), 0.7f), btVector3(10, 0.5f, -5)));
    world.updateAabbs();
    int landHits = 0;
    // The level land has samples 2 units apart, from -39 to 39 and from -29 to 29. Steps of 0.5
    // from -41 and -31 fall exactly on them and on the cells' diagonals, and begin and end outside
    // the land.
    for (float x = -41; x <= 41; x += 0.5f)
        for (float z = -31; z <= 31; z += 0.5f) {
            btVector3 top(x, 9, z);
            for (btVector3 to : {btVector3(x, -9, z), btVector3(x + 7, -3, z - 5), btVector3(x - 0.3f, 2, z + 11)}) {
                AllHits bullet, ours;
                world.rayTest(top, to, bullet);
                kv::rayTestWorld(world, top, to, ours);
                ASSERT_EQ(bullet.hits, ours.hits) << "ray " << x << ", " << z << " to " << to.x() << ", " << to.y() << ", " << to.z();
                landHits += int(ours.hits.size());
            }
        }
    EXPECT_GT(landHits, 10000);
    // The objects are destroyed before the world, whose destructor still goes through those it
    // holds, so they are taken out first.
    for (auto& o : objects) world.removeCollisionObject(o.get());
}
