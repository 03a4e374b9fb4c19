/*
 * Verifies generated and combined meshes through their raw arrays: counts, index ranges, unit
 * normals, sizes and the direction triangles face. One table of small primitives drives the
 * general checks, and a shared winding helper compares each triangle with its stored normals, both
 * for primitives and for combined parts. Later tests cover what merging must keep intact: tints,
 * mirrored parts, separate submesh ranges and the version number that moves when normals are
 * rebuilt.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/render/Mesh.h"

using namespace kv;

namespace {

struct Primitive {
    const char* name;
    // A function rather than a mesh, so each shape is built inside the test and not while static
    // data is initialised.
    std::function<std::shared_ptr<Mesh>()> make;
    int vertices, triangles;
    bool convex;  // every normal points away from the centre
};

// Counts follow from the segments, with the seam column stored twice. Sphere 8 x 4: 9 * 5 = 45
// vertices, and 2 * 8 * 4 quads' triangles less 16 empty ones at the poles make 48. Box: 4
// vertices on each of 6 faces, as corners cannot share a normal. Torus 8 x 6: 9 * 7 = 63 vertices,
// 8 * 6 * 2 = 96 triangles.
const Primitive primitives[] = {
    {"box", [] { return Mesh::Box({1, 2, 3}); }, 24, 12, true},
    {"plane", [] { return Mesh::Plane(10, 10, 2); }, 9, 8, false},
    {"sphere", [] { return Mesh::Sphere(0.5f, 8, 4); }, 45, 48, true},
    {"cylinder", [] { return Mesh::Cylinder(0.5f, 2, 8); }, 38, 32, true},
    {"cone", [] { return Mesh::Cone(0.5f, 0, 2, 8); }, 28, 16, true},
    {"capsule", [] { return Mesh::Capsule(0.5f, 2, 8, 2); }, 54, 64, true},
    {"torus", [] { return Mesh::Torus(1, 0.25f, 8, 6); }, 63, 96, false},
};

// Sum of face normals around each vertex must agree with the stored normal: this catches
// a triangle wound the wrong way as well as a flipped normal.
void expectWindingMatchesNormals(const Mesh& m, const char* name)
{
    for (size_t i = 0; i < m.triangles.size(); i += 3) {
        Vector3 a = m.vertices[m.triangles[i]], b = m.vertices[m.triangles[i + 1]], c = m.vertices[m.triangles[i + 2]];
        // Taken in index order, so swapping two corners flips this vector and makes the dot
        // products below negative.
        Vector3 face = Vector3::Cross(b - a, c - a);
        // With almost no area there is no direction to compare.
        if (face.magnitude() < 1e-7f) continue;  // a sliver at a pole
        for (size_t k = 0; k < 3; ++k)
            ASSERT_GT(Vector3::Dot(face.normalized(), m.normals[m.triangles[i + k]]), 0.0f)
                << name << " triangle " << i / 3;
    }
}

}  // namespace

TEST(Mesh, PrimitivesHaveExpectedCountsUnitNormalsAndOutwardWinding)
{
    for (const Primitive& p : primitives) {
        auto m = p.make();
        SCOPED_TRACE(p.name);
        EXPECT_EQ(static_cast<int>(m->vertices.size()), p.vertices);
        EXPECT_EQ(m->triangleCount(), p.triangles);
        ASSERT_EQ(m->normals.size(), m->vertices.size());
        ASSERT_EQ(m->uv.size(), m->vertices.size());
        // Asserted before the winding helper runs, because it looks vertices up by these indices
        // without checking them.
        for (auto idx : m->triangles) ASSERT_LT(idx, m->vertices.size());
        for (Vector3 n : m->normals) EXPECT_NEAR(n.magnitude(), 1.0f, 1e-4f);
        // A failed assertion in the helper ends only the helper; the checks after this call still
        // run.
        expectWindingMatchesNormals(*m, p.name);
        // A plane's normals are at right angles to the line from its centre, and the inner side of
        // a torus faces its centre, so neither can pass this.
        if (p.convex) {
            for (size_t i = 0; i < m->vertices.size(); ++i)
                EXPECT_GT(Vector3::Dot(m->normals[i], m->vertices[i] - m->bounds().center()), 0.0f) << "vertex " << i;
        }
    }
}

TEST(Mesh, PrimitiveSizesMatchTheHostDefaults)
{
    // The torus measures 2 * (1 + 0.25) = 2.5 across and 2 * 0.25 = 0.5 high; the plane has no
    // thickness.
    struct Case { const char* name; std::shared_ptr<Mesh> mesh; Vector3 size; } cases[] = {
        {"box", Mesh::Box(), {1, 1, 1}},
        {"sphere", Mesh::Sphere(), {1, 1, 1}},
        {"cylinder", Mesh::Cylinder(), {1, 2, 1}},
        {"capsule", Mesh::Capsule(), {1, 2, 1}},
        {"plane", Mesh::Plane(), {10, 0, 10}},
        {"torus", Mesh::Torus(1, 0.25f), {2.5f, 0.5f, 2.5f}},
    };
    for (auto& c : cases) {
        Vector3 s = c.mesh->bounds().size();
        EXPECT_NEAR(s.x, c.size.x, 1e-3f) << c.name;
        EXPECT_NEAR(s.y, c.size.y, 1e-3f) << c.name;
        EXPECT_NEAR(s.z, c.size.z, 1e-3f) << c.name;
    }
}

TEST(Mesh, TorusNormalsPointAwayFromTheTube)
{
    auto m = Mesh::Torus(1, 0.25f, 16, 8);
    for (size_t i = 0; i < m->vertices.size(); ++i) {
        Vector3 v = m->vertices[i];
        // Normalising lands on the centre line only because the ring radius is 1; another radius
        // would need scaling by it.
        Vector3 ring = Vector3{v.x, 0, v.z}.normalized();  // the tube's centre line under this vertex
        EXPECT_GT(Vector3::Dot(m->normals[i], v - ring), 0.0f) << i;
    }
}

TEST(Mesh, CombinePlacesTintsAndKeepsWindingUnderMirroring)
{
    auto box = Mesh::Box();
    MeshPart parts[] = {
        {box.get(), Matrix4x4::Translate({5, 0, 0}), Color::red()},
        // A mirrored, squashed copy: its triangles must still face outwards.
        {box.get(), Matrix4x4::TRS({-5, 0, 0}, Quaternion::Euler(0, 30, 0), {-1, 0.5f, 2}), Color::white()},
    };
    // A negative scale on one axis turns triangles inside out, so Combine has to reverse their
    // corner order; the uneven scale also bends and stretches normals, which must come out at unit
    // length.
    auto m = Mesh::Combine(parts);
    ASSERT_EQ(m->vertices.size(), 48u);
    EXPECT_EQ(m->triangleCount(), 24);
    EXPECT_NEAR(m->bounds().max.x, 5.5f, 1e-4f);
    EXPECT_EQ(m->colors.front(), Color::red());
    EXPECT_EQ(m->colors.back(), Color::white());
    for (Vector3 n : m->normals) EXPECT_NEAR(n.magnitude(), 1.0f, 1e-4f);
    expectWindingMatchesNormals(*m, "combined");
    // Vertices 24 to 47 are the second box, measured from its own centre at x = -5. This catches
    // normals and winding flipped together, which the helper would accept.
    for (size_t i = 24; i < 48; ++i)
        EXPECT_GT(Vector3::Dot(m->normals[i], m->vertices[i] - Vector3{-5, 0, 0}), 0.0f) << i;
}

TEST(Mesh, AppendAsSubMeshesKeepsSeparateRanges)
{
    Mesh m;
    auto box = Mesh::Box();
    auto sphere = Mesh::Sphere(0.5f, 8, 4);
    // The last argument starts a new submesh instead of extending the current one.
    m.Append(*box, Matrix4x4::identity(), Color::white(), true);
    m.Append(*sphere, Matrix4x4::Translate({0, 2, 0}), Color::white(), true);
    ASSERT_EQ(m.subMeshCount(), 2);
    EXPECT_EQ(m.subMesh(0).indexStart, 0u);
    EXPECT_EQ(m.subMesh(0).indexCount, box->triangles.size());
    EXPECT_EQ(m.subMesh(1).indexStart, box->triangles.size());
    EXPECT_EQ(m.subMesh(1).indexCount, sphere->triangles.size());
    // The sphere's indices must be shifted past the box's 24 vertices, or its triangles would draw
    // box corners.
    for (size_t i = m.subMesh(1).indexStart; i < m.triangles.size(); ++i) EXPECT_GE(m.triangles[i], 24u);
}

TEST(Mesh, RecalculateNormalsFollowsTheSurfaceAndBumpsTheVersion)
{
    auto m = Mesh::Sphere(1, 16, 12);
    // A copy, since the recalculation overwrites the normals in place.
    auto expected = m->normals;
    auto before = m->version();
    m->RecalculateNormals();
    EXPECT_GT(m->version(), before);
    for (size_t i = 0; i < expected.size(); ++i) {
        // Seam and pole vertices are not shared, so they only roughly follow the sphere.
        EXPECT_GT(Vector3::Dot(m->normals[i], expected[i]), 0.7f) << i;
        EXPECT_NEAR(m->normals[i].magnitude(), 1.0f, 1e-4f);
    }
}
