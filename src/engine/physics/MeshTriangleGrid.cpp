#include "engine/physics/MeshTriangleGrid.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kv {

namespace {

// A query over more cells than this is left to the tree, which is quicker at large boxes.
constexpr int kMostCells = 4;
// Leaves a query may gather before it is left to the tree.
constexpr int kMostLeaves = 256;
constexpr int kQuantizedRange = 1 << 16;

int triangleCount(const btStridingMeshInterface& mesh)
{
    int count = 0;
    for (int part = 0; part < mesh.getNumSubParts(); ++part) {
        const unsigned char *vertices, *indices;
        int vertexCount, stride, indexStride, faces;
        PHY_ScalarType type, indexType;
        mesh.getLockedReadOnlyVertexIndexBase(&vertices, vertexCount, type, stride, &indices, indexStride, faces, indexType, part);
        count += faces;
        mesh.unLockReadOnlyVertexBase(part);
    }
    return count;
}

// Bullet's ray test takes a crossing point whose barycentric weights are all at least this.
constexpr double kEdgeTolerance = 1e-4;

}  // namespace

MeshTriangleGrid::MeshTriangleGrid(btBvhTriangleMeshShape& mesh)
{
    btOptimizedBvh* tree = mesh.getOptimizedBvh();
    const btStridingMeshInterface* data = mesh.getMeshInterface();
    if (!tree || !data || !tree->isQuantized()) return;
    const int count = triangleCount(*data);
    // The tree holds one leaf per triangle and count - 1 inner nodes, in walk order.
    const int nodeCount = 2 * count - 1;
    const auto& nodes = tree->getQuantizedNodeArray();
    if (count < 1 || nodes.size() < nodeCount) return;

    std::vector<Leaf> leaves;
    leaves.reserve(count);
    triangles_.reserve(count);
    const btVector3& scaling = data->getScaling();
    for (int i = 0; i < nodeCount; ++i) {
        const btQuantizedBvhNode& node = nodes[i];
        if (!node.isLeafNode()) continue;
        Leaf leaf{};
        std::copy_n(node.m_quantizedAabbMin, 3, leaf.min);
        std::copy_n(node.m_quantizedAabbMax, 3, leaf.max);
        leaf.order = static_cast<int>(leaves.size());
        leaves.push_back(leaf);

        // The corners as the tree's own walk reads them.
        Triangle t;
        t.part = node.getPartId();
        t.index = node.getTriangleIndex();
        const unsigned char *vertices, *indices;
        int vertexCount, stride, indexStride, faces;
        PHY_ScalarType type, indexType;
        data->getLockedReadOnlyVertexIndexBase(&vertices, vertexCount, type, stride, &indices, indexStride, faces, indexType, t.part);
        bool readable = type == PHY_FLOAT && (indexType == PHY_INTEGER || indexType == PHY_SHORT) && t.index < faces;
        if (readable) {
            const unsigned char* face = indices + static_cast<size_t>(t.index) * indexStride;
            for (int j = 2; j >= 0; --j) {
                int index = indexType == PHY_SHORT ? reinterpret_cast<const unsigned short*>(face)[j]
                                                   : static_cast<int>(reinterpret_cast<const unsigned int*>(face)[j]);
                const float* v = reinterpret_cast<const float*>(vertices + static_cast<size_t>(index) * stride);
                t.corners[j] = btVector3(v[0] * scaling.getX(), v[1] * scaling.getY(), v[2] * scaling.getZ());
            }
        }
        data->unLockReadOnlyVertexBase(t.part);
        if (!readable) {
            triangles_.clear();
            return;
        }
        t.footprint = footprintOf(t.corners);
        triangles_.push_back(t);
    }
    if (static_cast<int>(leaves.size()) != count) {
        triangles_.clear();
        return;
    }

    // The grid lies across the mesh's two widest axes; the third is tested leaf by leaf.
    btVector3 extent = mesh.getLocalAabbMax() - mesh.getLocalAabbMin();
    int narrow = extent.minAxis();
    axes_[0] = narrow == 0 ? 1 : 0;
    axes_[1] = narrow == 2 ? 1 : 2;
    // Cells a quarter of a leaf wide: a query then tests little more than the leaves it
    // meets, and a leaf is listed in a dozen or two cells.
    for (int a = 0; a < 2; ++a) {
        long long sum = 0;
        for (const Leaf& l : leaves) sum += l.max[axes_[a]] - l.min[axes_[a]] + 1;
        cellWidth_[a] = std::clamp(static_cast<int>(sum / count / 4), kQuantizedRange / 1024, kQuantizedRange);
        columns_[a] = (kQuantizedRange - 1) / cellWidth_[a] + 1;
    }
    while (static_cast<long long>(columns_[0]) * columns_[1] > 16LL * count + 64) {
        int a = columns_[0] >= columns_[1] ? 0 : 1;
        cellWidth_[a] *= 2;
        columns_[a] = (kQuantizedRange - 1) / cellWidth_[a] + 1;
    }

    for (Leaf& l : leaves)
        for (int a = 0; a < 2; ++a) l.firstCell[a] = static_cast<unsigned short>(l.min[axes_[a]] / cellWidth_[a]);
    // Each leaf in every cell its box meets, cells listing theirs in walk order.
    cellStart_.assign(static_cast<size_t>(columns_[0]) * columns_[1] + 1, 0);
    auto forCells = [&](const Leaf& l, auto&& f) {
        for (int v = l.min[axes_[1]] / cellWidth_[1]; v <= l.max[axes_[1]] / cellWidth_[1]; ++v)
            for (int u = l.min[axes_[0]] / cellWidth_[0]; u <= l.max[axes_[0]] / cellWidth_[0]; ++u) f(v * columns_[0] + u);
    };
    for (const Leaf& l : leaves) forCells(l, [&](int cell) { ++cellStart_[cell + 1]; });
    for (size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
    cellLeaves_.resize(cellStart_.back());
    std::vector<int> filled(cellStart_.begin(), cellStart_.end() - 1);
    for (const Leaf& l : leaves) forCells(l, [&](int cell) { cellLeaves_[filled[cell]++] = l; });
    tree_ = tree;
}

MeshTriangleGrid::Footprint MeshTriangleGrid::footprintOf(const btVector3* corners)
{
    Footprint f;
    f.x = corners[0].x(), f.y = corners[0].y(), f.z = corners[0].z();
    const double e1x = double(corners[1].x()) - f.x, e1y = double(corners[1].y()) - f.y, e1z = double(corners[1].z()) - f.z;
    const double e2x = double(corners[2].x()) - f.x, e2y = double(corners[2].y()) - f.y, e2z = double(corners[2].z()) - f.z;
    const double signedArea = e1z * e2x - e1x * e2z;
    const double area = std::abs(signedArea);
    const double normal = std::abs(e1y * e2z - e1z * e2y) + area + std::abs(e1x * e2y - e1y * e2x);
    const double l1 = std::abs(e1x) + std::abs(e1y) + std::abs(e1z), l2 = std::abs(e2x) + std::abs(e2y) + std::abs(e2z);
    f.usable = area > 0 && area >= 0.1 * normal && area >= 1e-3 * l1 * l2;
    f.size = l1 + l2;
    f.thinness = area > 0 ? l1 * l2 / area : 0;
    f.slant = area > 0 ? normal / area : 0;
    f.inverseArea = area > 0 ? 1 / area : 0;
    const double scale = signedArea != 0 ? 1 / signedArea : 0;
    for (int i = 0; i < 3; ++i) {
        // The weight of corner i comes from the edge across from it.
        const btVector3& v = corners[(i + 1) % 3];
        const btVector3& w = corners[(i + 2) % 3];
        double a = double(w.z()) - v.z(), b = v.x() - double(w.x());
        f.weight[i][0] = a * scale;
        f.weight[i][1] = b * scale;
        f.weight[i][2] = -(a * v.x() + b * v.z()) * scale;
    }
    return f;
}

bool MeshTriangleGrid::cellsOf(const unsigned short* qmin, const unsigned short* qmax, CellRange& range) const
{
    if (empty()) return false;
    for (int a = 0; a < 2; ++a) {
        range.lo[a] = qmin[axes_[a]] / cellWidth_[a];
        range.hi[a] = qmax[axes_[a]] / cellWidth_[a];
    }
    return (range.hi[0] - range.lo[0] + 1) * (range.hi[1] - range.lo[1] + 1) <= kMostCells;
}

template <class Test>
bool MeshTriangleGrid::reportLeaves(const CellRange& range, Test test, btTriangleCallback* callback) const
{
    // Gathered before any is reported, so that a query the grid gives up on reports nothing.
    std::array<int, kMostLeaves> found;
    int count = 0;
    const bool oneCell = range.lo[0] == range.hi[0] && range.lo[1] == range.hi[1];
    for (int v = range.lo[1]; v <= range.hi[1]; ++v)
        for (int u = range.lo[0]; u <= range.hi[0]; ++u) {
            int cell = v * columns_[0] + u;
            for (int i = cellStart_[cell]; i < cellStart_[cell + 1]; ++i) {
                const Leaf& l = cellLeaves_[i];
                // A leaf over several cells is listed in each: it is taken in the first of
                // them the query covers.
                if (!oneCell && (u != std::max<int>(l.firstCell[0], range.lo[0]) || v != std::max<int>(l.firstCell[1], range.lo[1])))
                    continue;
                if (!test(l)) continue;
                if (count == kMostLeaves) return false;
                found[count++] = l.order;
            }
        }
    if (!oneCell) {
        // Each cell's leaves come in walk order: a few short runs, put in order by insertion.
        for (int i = 1; i < count; ++i) {
            int order = found[i], j = i;
            for (; j > 0 && found[j - 1] > order; --j) found[j] = found[j - 1];
            found[j] = order;
        }
    }
    for (int i = 0; i < count; ++i) {
        const Triangle& t = triangles_[found[i]];
        btVector3 corners[3] = {t.corners[0], t.corners[1], t.corners[2]};
        callback->processTriangle(corners, t.part, t.index);
    }
    return true;
}

bool MeshTriangleGrid::processOverlaps(btTriangleCallback* callback, const btVector3& aabbMin, const btVector3& aabbMax) const
{
    if (empty()) return false;
    unsigned short qmin[3], qmax[3];
    tree_->quantizeWithClamp(qmin, aabbMin, 0);
    tree_->quantizeWithClamp(qmax, aabbMax, 1);
    CellRange range;
    if (!cellsOf(qmin, qmax, range)) return false;
    auto overlaps = [&](const Leaf& l) { return testQuantizedAabbAgainstQuantizedAabb(qmin, qmax, l.min, l.max) != 0; };
    return reportLeaves(range, overlaps, callback);
}

bool MeshTriangleGrid::processRay(btTriangleCallback* callback, const btVector3& from, const btVector3& to) const
{
    return castRay(callback, from, to, false);
}

bool MeshTriangleGrid::processRay(btTriangleRaycastCallback* callback, const btVector3& from, const btVector3& to) const
{
    return castRay(callback, from, to, from.x() == to.x() && from.z() == to.z());
}

bool MeshTriangleGrid::castRay(btTriangleCallback* callback, const btVector3& from, const btVector3& to, bool skipMisses) const
{
    if (empty()) return false;
    // The ray walk's own set-up, step for step: a leaf passes the same tests as in the walk.
    btVector3 direction = to - from;
    direction.safeNormalize();
    btScalar lambdaMax = direction.dot(to - from);
    for (int i = 0; i < 3; ++i) direction[i] = direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
    unsigned sign[3] = {direction[0] < 0, direction[1] < 0, direction[2] < 0};
    const btVector3 noExtent(0, 0, 0);
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    lo += noExtent;
    hi += noExtent;
    unsigned short qmin[3], qmax[3];
    tree_->quantizeWithClamp(qmin, lo, 0);
    tree_->quantizeWithClamp(qmax, hi, 1);
    CellRange range;
    if (!cellsOf(qmin, qmax, range)) return false;

    // A vertical ray misses a triangle in Bullet's float test when one of the point's
    // weights, worked out here in double, is below that test's tolerance by more than its
    // rounding could make up: a bound from the sizes involved, sixty-four times over.
    const double x = from.x(), z = from.z(), top = from.y(), bottom = to.y(), length = std::abs(top - bottom);
    const double rayLargest = std::max({std::abs(x), std::abs(z), std::abs(top), std::abs(bottom)});
    auto missed = [&](const Footprint& f) {
        if (!f.usable) return false;
        double lowest = std::min({f.weight[0][0] * x + f.weight[0][1] * z + f.weight[0][2],
                                  f.weight[1][0] * x + f.weight[1][1] * z + f.weight[1][2],
                                  f.weight[2][0] * x + f.weight[2][1] * z + f.weight[2][2]});
        if (!(lowest < -kEdgeTolerance)) return false;
        // How far the ray's ends are from any corner, in L1.
        const double reach = std::abs(x - f.x) + std::abs(z - f.z) + std::abs(top - f.y) + std::abs(bottom - f.y) + f.size;
        constexpr double eps = 0x1p-23;
        const double largest = rayLargest + reach, ulps = largest * 0x1p-21;
        const double drift = (16 * eps * largest * f.slant + eps * length) * f.slant + 2 * ulps;
        const double rounding =
            64 * (ulps * reach + eps * reach * reach * (1 + f.thinness) + drift * f.size) * f.inverseArea;
        return lowest < -(kEdgeTolerance + rounding);
    };
    auto crosses = [&](const Leaf& l) {
        if (!testQuantizedAabbAgainstQuantizedAabb(qmin, qmax, l.min, l.max)) return false;
        if (skipMisses && missed(triangles_[l.order].footprint)) return false;
        btVector3 bounds[2] = {tree_->unQuantize(l.min), tree_->unQuantize(l.max)};
        bounds[0] -= noExtent;
        bounds[1] -= noExtent;
        btScalar param = 1;
        return btRayAabb2(from, direction, sign, bounds, param, 0, lambdaMax);
    };
    return reportLeaves(range, crosses, callback);
}

}  // namespace kv
