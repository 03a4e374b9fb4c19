#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>

#include "engine/render/MeshClusters.h"

using namespace kv;

namespace {

using Triangle = std::array<std::uint32_t, 3>;

// The same triangle whichever corner it starts from; a flipped winding stays different.
Triangle Canonical(Triangle t)
{
    std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
    return t;
}

// Triangles of [start, start + count) of `indices`, counted.
std::map<Triangle, int> Count(const std::vector<std::uint32_t>& indices, std::uint32_t start, std::uint32_t count)
{
    std::map<Triangle, int> n;
    for (std::uint32_t i = start; i < start + count; i += 3) ++n[Canonical({indices[i], indices[i + 1], indices[i + 2]})];
    return n;
}

bool Contains(const Bounds& b, Vector3 p)
{
    return p.x >= b.min.x && p.x <= b.max.x && p.y >= b.min.y && p.y <= b.max.y && p.z >= b.min.z && p.z <= b.max.z;
}

// A 200 m square of land in the order of no place at all, then a box as a second submesh.
std::shared_ptr<Mesh> ShuffledLandAndABox()
{
    auto land = Mesh::Plane(200, 200, 40);  // 3,200 triangles
    std::vector<Triangle> t;
    for (size_t i = 0; i < land->triangles.size(); i += 3) t.push_back({land->triangles[i], land->triangles[i + 1], land->triangles[i + 2]});
    std::shuffle(t.begin(), t.end(), std::mt19937(7));
    land->triangles.clear();
    for (const Triangle& x : t) land->triangles.insert(land->triangles.end(), x.begin(), x.end());
    auto mesh = std::make_shared<Mesh>();
    mesh->Append(*land, Matrix4x4::identity());
    mesh->Append(*Mesh::Box({2, 2, 2}), Matrix4x4::identity(), Color::white(), true);
    return mesh;
}

}  // namespace

TEST(MeshClusters, KeepEveryTriangleOnceInItsOwnSubmeshAndGroupThemByPlace)
{
    auto mesh = ShuffledLandAndABox();
    ASSERT_EQ(mesh->subMeshCount(), 2);
    ClusteredMesh c = ClusterMesh(*mesh, 100);
    ASSERT_EQ(c.indices.size(), mesh->triangles.size());
    ASSERT_EQ(c.first.size(), 3u);
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        const SubMesh sm = mesh->subMesh(s);
        EXPECT_EQ(Count(c.indices, sm.indexStart, sm.indexCount), Count(mesh->triangles, sm.indexStart, sm.indexCount));
        // The clusters cover the submesh's range end to end, and hold their vertices.
        std::uint32_t next = sm.indexStart;
        for (std::uint32_t k = c.first[static_cast<size_t>(s)]; k < c.first[static_cast<size_t>(s) + 1]; ++k) {
            const MeshCluster& cl = c.clusters[k];
            EXPECT_EQ(cl.indexStart, next);
            EXPECT_EQ(cl.indexCount % 3, 0u);
            next += cl.indexCount;
            for (std::uint32_t i = cl.indexStart; i < cl.indexStart + cl.indexCount; ++i)
                EXPECT_TRUE(Contains(cl.bounds, mesh->vertices[c.indices[i]]));
        }
        EXPECT_EQ(next, sm.indexStart + sm.indexCount);
    }
    // The box is small enough to stay whole; the land is cut into pieces of its own ground,
    // each a small part of the whole square although its triangles came in any order.
    EXPECT_EQ(c.first[2] - c.first[1], 1u);
    const std::uint32_t pieces = c.first[1] - c.first[0];
    EXPECT_GE(pieces, 24u);
    EXPECT_LE(pieces, 48u);
    for (std::uint32_t k = 0; k < pieces; ++k) {
        Vector3 size = c.clusters[k].bounds.size();
        EXPECT_LE(size.x * size.z, 200.0f * 200.0f / 12) << "piece " << k;
    }
}

TEST(MeshClusters, RunsJoinNeighboursInTheBufferOnly)
{
    // Four clusters one after another, then one further on (another submesh's, say).
    const std::vector<MeshCluster> clusters = {{0, 30, {}}, {30, 30, {}}, {60, 30, {}}, {90, 30, {}}, {300, 6, {}}};
    struct Case {
        const char* name;
        std::vector<bool> keep;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
    } cases[] = {
        {"all", {true, true, true, true, true}, {{0, 120}, {300, 6}}},
        {"none", {false, false, false, false, false}, {}},
        {"a gap splits a run", {true, true, false, true, false}, {{0, 60}, {90, 30}}},
        {"only the far one", {false, false, false, false, true}, {{300, 6}}},
        {"every other", {true, false, true, false, true}, {{0, 30}, {60, 30}, {300, 6}}},
    };
    std::vector<SubMesh> runs;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CollectRuns(clusters, 0, 5, [&](const MeshCluster& c) { return k.keep[static_cast<size_t>(&c - clusters.data())]; }, runs);
        std::vector<std::pair<std::uint32_t, std::uint32_t>> got;
        for (const SubMesh& r : runs) got.emplace_back(r.indexStart, r.indexCount);
        EXPECT_EQ(got, k.runs);
    }
}
