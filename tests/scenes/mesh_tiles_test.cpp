// The track's merged meshes cut into ground tiles for culling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "engine/render/Matrix4x4.h"
#include "engine/render/Mesh.h"
#include "scenes/track/Mesh_tiles.h"

using namespace kv;

namespace {

// A triangle as what it draws: corner positions and colours, in order.
using Drawn = std::vector<std::tuple<float, float, float, float, float, float>>;

std::vector<Drawn> Triangles(const Mesh& m)
{
    std::vector<Drawn> out;
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        Drawn d;
        for (size_t k = 0; k < 3; ++k) {
            std::uint32_t i = m.triangles[t + k];
            d.emplace_back(m.vertices[i].x, m.vertices[i].y, m.vertices[i].z, m.colors[i].r, m.colors[i].g, m.normals[i].y);
        }
        out.push_back(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(Mesh_tiles, TilesTogetherDrawExactlyTheWholeAndEachStaysInItsSquare)
{
    // A bumpy, coloured grid off the origin, with props on it, as the track merges them.
    auto ground = Mesh::Plane(300, 220, 30);
    for (size_t i = 0; i < ground->vertices.size(); ++i) {
        Vector3& v = ground->vertices[i];
        v.y = std::sin(v.x * 0.05f) * 3;
        ground->colors[i] = Color{0.5f + v.x / 1000, 0.5f + v.z / 1000, 0.2f};
    }
    ground->RecalculateNormals();
    Mesh whole;
    whole.name = "Land";
    whole.Append(*ground, Matrix4x4::Translate({200, 0, 150}));
    whole.Append(*Mesh::Sphere(3, 8, 6), Matrix4x4::Translate({260, 2, 160}), Color{0.1f, 0.6f, 0.1f});

    for (float size : {37.0f, 128.0f, 1000.0f}) {
        SCOPED_TRACE(size);
        auto tiles = Split_into_tiles(whole, size);
        ASSERT_FALSE(tiles.empty());
        Mesh joined;
        for (const auto& tile : tiles) {
            ASSERT_FALSE(tile->triangles.empty());
            joined.Append(*tile, Matrix4x4::identity());
            // Every triangle's centre over the same square, and no tile spills far past it.
            std::pair<int, int> square{};
            for (size_t t = 0; t + 2 < tile->triangles.size(); t += 3) {
                Vector3 c = (tile->vertices[tile->triangles[t]] + tile->vertices[tile->triangles[t + 1]] +
                             tile->vertices[tile->triangles[t + 2]]) * (1.0f / 3);
                std::pair<int, int> s{static_cast<int>(std::floor(c.x / size)), static_cast<int>(std::floor(c.z / size))};
                if (t == 0) square = s;
                EXPECT_EQ(s, square);
            }
            Vector3 extent = tile->bounds().size();
            EXPECT_LE(extent.x, size + 12);
            EXPECT_LE(extent.z, size + 12);
            // No vertex is copied in that no triangle of the tile uses.
            EXPECT_LE(tile->vertices.size(), tile->triangles.size());
        }
        EXPECT_EQ(Triangles(joined), Triangles(whole));
        if (size >= 1000) {
            EXPECT_EQ(tiles.size(), 1u);
        }
    }
}

TEST(Mesh_tiles, AVertexSharedByTrianglesOfATileIsCopiedOnce)
{
    // A grid whose vertices are all distinct, cut so that many lie on tiles' edges and are
    // used by triangles of two or four tiles, in an order that goes back and forth.
    auto grid = Mesh::Plane(100, 100, 20);
    for (float size : {9.0f, 23.0f}) {
        SCOPED_TRACE(size);
        for (const auto& tile : Split_into_tiles(*grid, size)) {
            std::vector<std::tuple<float, float, float>> at;
            for (const Vector3& v : tile->vertices) at.emplace_back(v.x, v.y, v.z);
            std::sort(at.begin(), at.end());
            EXPECT_EQ(std::adjacent_find(at.begin(), at.end()), at.end()) << "a vertex copied twice into one tile";
        }
    }
}
