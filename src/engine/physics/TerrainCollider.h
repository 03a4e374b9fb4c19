#pragma once
#include <vector>

#include "engine/physics/Collider.h"

namespace kv {

// A height field: a grid of heights starting at `corner` (x, z in the object's frame; the
// origin unless given) and running along +X (columns) and +Z (rows), one cell apart. Each
// cell is split along its diagonal from (column + 1, row) to (column, row + 1).
class TerrainCollider : public Collider {
    KV_COMPONENT(TerrainCollider)
public:
    ~TerrainCollider() override;

    // heights[row * columns + column]; at least 2 x 2 samples.
    void SetHeights(int columns, int rows, std::vector<float> heights, float cellSize, Vector2 corner = {});
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    float cellSize() const { return cellSize_; }
    Vector2 corner() const { return corner_; }
    const std::vector<float>& heights() const { return heights_; }

protected:
    std::unique_ptr<btCollisionShape> buildShape(Vector3 scale) override;
    ShapeKey shapeKey() const override;
    Vector3 shapeOrigin(Vector3 scale) const override;
    bool canJoinBody() const override { return false; }
    float volume(Vector3) const override { return 0; }

private:
    int columns_ = 0, rows_ = 0;
    float cellSize_ = 1;
    Vector2 corner_;
    std::vector<float> heights_;
    float minHeight_ = 0, maxHeight_ = 0;
};

}  // namespace kv
