#pragma once
// A flat grid over the leaves of a triangle mesh's quantized tree. A wheel's box or a short
// ray touches one or two cells of it, where the tree's walk from the root visits dozens of
// nodes. Each cell lists its leaves in the tree's own order, and each leaf is tested as
// the walk tests it, so a query reports the very triangles the walk would, in the same
// order: the contacts and hits that follow come out the same to the bit.
#include <vector>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

namespace kv {

class MeshTriangleGrid {
public:
    // Empty when the mesh has no quantized tree, or data of a kind the grid does not read.
    explicit MeshTriangleGrid(btBvhTriangleMeshShape& mesh);

    // Report to `callback` what the tree's box query, or its ray walk, would. False when
    // the grid cannot answer (it is empty, or the query spans too many cells): nothing was
    // reported, and the tree is to be walked instead.
    bool processOverlaps(btTriangleCallback* callback, const btVector3& aabbMin, const btVector3& aabbMax) const;
    bool processRay(btTriangleCallback* callback, const btVector3& from, const btVector3& to) const;
    // The same for Bullet's ray test against each triangle, except that a ray straight up or
    // down leaves out the triangles that test is sure to miss: the same hits, for less.
    bool processRay(btTriangleRaycastCallback* callback, const btVector3& from, const btVector3& to) const;

    bool empty() const { return cellStart_.empty(); }

private:
    struct Leaf {
        unsigned short min[3], max[3];
        unsigned short firstCell[2];  // the cell of its lowest corner, along the grid's axes
        int order;                    // place in the tree's walk
    };
    // What a vertical ray needs to rule a triangle out, in the plane it does not move in.
    struct Footprint {
        double weight[3][3];  // per corner: its barycentric weight as w[0] * x + w[1] * z + w[2]
        double x, y, z;       // the first corner
        double size;          // the L1 extent of its edges from the first corner, summed
        double thinness;      // product of those edges' L1 lengths over twice the flat area
        double slant;         // L1 length of the normal over its upward part
        double inverseArea;   // one over twice the flat area
        bool usable;          // false for steep or needle-thin triangles, left to Bullet
    };
    struct Triangle {
        btVector3 corners[3];
        int part, index;
        Footprint footprint;
    };
    struct CellRange {
        int lo[2], hi[2];
    };

    static Footprint footprintOf(const btVector3* corners);
    bool cellsOf(const unsigned short* qmin, const unsigned short* qmax, CellRange& range) const;
    // Reports the triangles of the leaves in `range` that pass `test`, in walk order;
    // false, with none reported, when there are too many.
    template <class Test>
    bool reportLeaves(const CellRange& range, Test test, btTriangleCallback* callback) const;
    bool castRay(btTriangleCallback* callback, const btVector3& from, const btVector3& to, bool skipMisses) const;

    const btQuantizedBvh* tree_ = nullptr;
    int axes_[2] = {0, 2};
    int cellWidth_[2] = {1, 1};
    int columns_[2] = {0, 0};
    std::vector<int> cellStart_;  // leaves of cell c: cellLeaves_[cellStart_[c] .. cellStart_[c + 1])
    std::vector<Leaf> cellLeaves_;
    std::vector<Triangle> triangles_;  // by walk order
};

}  // namespace kv
