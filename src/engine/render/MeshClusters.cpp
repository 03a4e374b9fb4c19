/*
 * Groups the triangles of each submesh by place and records every group as a range of a reordered
 * index buffer with its own bounds. A submesh small enough stays whole; otherwise the box around
 * its triangle centres picks two axes and a grid, each triangle gets a cell number, and sorting by
 * that number makes each occupied cell one contiguous range. The source mesh is only read, and
 * only its index order changes in the copy, so vertices are neither moved nor duplicated.
 */
#include "engine/render/MeshClusters.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kv {

namespace {

float Axis(Vector3 v, int a) { return a == 0 ? v.x : a == 1 ? v.y : v.z; }

Bounds Grow(Bounds b, Vector3 p)
{
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
    return b;
}

// Inside out on purpose: the first point passed to Grow replaces both corners, so no special first
// case is needed.
constexpr Bounds Empty{{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}};

// Cells along one axis: in proportion to its share of the extent, at least one.
int CellsAlong(float extent, float other, int cells)
{
    // Solves na * nb = cells with na / nb = extent / other. For 8 cells over 200 by 100 that is
    // sqrt(8 * 2) = 4 along the long side, leaving 2 for the short one. Testing for zero extents
    // first avoids a division by zero.
    if (extent <= 0) return 1;
    if (other <= 0) return cells;
    return std::clamp(static_cast<int>(std::lround(std::sqrt(static_cast<float>(cells) * extent / other))), 1, cells);
}

}  // namespace

ClusteredMesh ClusterMesh(const Mesh& mesh, int trianglesPerCluster)
{
    ClusteredMesh out;
    out.indices = mesh.triangles;
    const auto& v = mesh.vertices;
    auto corner = [&](std::uint32_t index) { return v[mesh.triangles[index]]; };
    std::vector<std::uint32_t> cellOf, order;
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        out.first.push_back(static_cast<std::uint32_t>(out.clusters.size()));
        const SubMesh sm = mesh.subMesh(s);
        const std::uint32_t triangles = sm.indexCount / 3;
        // Reads the output indices, so for a cut submesh it must run after the reordering below.
        auto bounds = [&](std::uint32_t start, std::uint32_t count) {
            Bounds b = Empty;
            for (std::uint32_t i = start; i < start + count; ++i) b = Grow(b, v[out.indices[i]]);
            return b;
        };
        // At 512 per cluster, up to 1024 triangles stay one cluster in their original order. An
        // empty submesh adds none, so its two entries in `first` are equal.
        if (triangles <= 2 * static_cast<std::uint32_t>(trianglesPerCluster)) {
            if (triangles) out.clusters.push_back({sm.indexStart, triangles * 3, bounds(sm.indexStart, triangles * 3)});
            continue;
        }
        Bounds centres = Empty;
        auto centre = [&](std::uint32_t t) {
            const std::uint32_t i = sm.indexStart + 3 * t;
            return (corner(i) + corner(i + 1) + corner(i + 2)) * (1.0f / 3);
        };
        for (std::uint32_t t = 0; t < triangles; ++t) centres = Grow(centres, centre(t));
        // The two widest axes; a road or a stretch of land is flat, a row of houses long.
        const Vector3 size = centres.size();
        std::array<int, 3> axes{0, 1, 2};
        std::sort(axes.begin(), axes.end(), [&](int a, int b) { return Axis(size, a) > Axis(size, b); });
        const int a = axes[0], b = axes[1];
        // Rounded up: 1300 triangles at 512 give 3 cells. This is an average to aim for, not a
        // limit, as triangles may crowd into one cell.
        const int cells = static_cast<int>((triangles + static_cast<std::uint32_t>(trianglesPerCluster) - 1) /
                                           static_cast<std::uint32_t>(trianglesPerCluster));
        const int na = CellsAlong(Axis(size, a), Axis(size, b), cells);
        const int nb = std::max(1, (cells + na - 1) / na);
        auto slot = [](float p, float lo, float extent, int n) {
            // The centre at the far edge computes to n, so the clamp puts it in the last cell.
            return extent > 0 ? std::clamp(static_cast<int>((p - lo) / extent * static_cast<float>(n)), 0, n - 1) : 0;
        };
        cellOf.resize(triangles);
        for (std::uint32_t t = 0; t < triangles; ++t) {
            const Vector3 c = centre(t);
            const int ia = slot(Axis(c, a), Axis(centres.min, a), Axis(size, a), na);
            const int ib = slot(Axis(c, b), Axis(centres.min, b), Axis(size, b), nb);
            // Back and forth row by row: the last cell of a row touches the first of the next.
            cellOf[t] = static_cast<std::uint32_t>(ib * na + (ib % 2 ? na - 1 - ia : ia));
        }
        order.resize(triangles);
        for (std::uint32_t t = 0; t < triangles; ++t) order[t] = t;
        // Stable, so triangles sharing a cell keep their original relative order.
        std::stable_sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) { return cellOf[x] < cellOf[y]; });
        // Copies from the mesh rather than within the output, where earlier writes would overwrite
        // triangles still to be moved.
        for (std::uint32_t k = 0; k < triangles; ++k)
            for (std::uint32_t j = 0; j < 3; ++j)
                out.indices[sm.indexStart + 3 * k + j] = mesh.triangles[sm.indexStart + 3 * order[k] + j];
        for (std::uint32_t k = 0; k < triangles;) {
            std::uint32_t end = k;
            while (end < triangles && cellOf[order[end]] == cellOf[order[k]]) ++end;
            const std::uint32_t start = sm.indexStart + 3 * k, count = 3 * (end - k);
            out.clusters.push_back({start, count, bounds(start, count)});
            k = end;
        }
    }
    // Closing entry, so that first[s + 1] also exists for the last submesh.
    out.first.push_back(static_cast<std::uint32_t>(out.clusters.size()));
    return out;
}

}  // namespace kv
