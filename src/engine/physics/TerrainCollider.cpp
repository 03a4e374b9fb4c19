/*
 * Stores a grid of heights and serves it to Bullet as a height field. SetHeights checks and takes
 * in a grid, then marks the shape as changed; buildShape wraps the stored samples without copying
 * them. The old shape must therefore be released before heights_ is replaced or freed.
 */
#include "engine/physics/TerrainCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/HeightfieldShape.h"

namespace kv {

TerrainCollider::~TerrainCollider()
{
    // Before the heights go: Bullet's shape reads them in place.
    releaseShape();
}

void TerrainCollider::SetHeights(int columns, int rows, std::vector<float> heights, float cellSize, Vector2 corner)
{
    // Written as a negation so that a NaN cell size is refused too. A refused grid leaves the
    // earlier heights and shape in place.
    if (columns < 2 || rows < 2 || heights.size() != static_cast<size_t>(columns) * static_cast<size_t>(rows) ||
        !(cellSize > 0)) {
        Log::Write("TerrainCollider " + name() + ": height grid ignored, it needs at least 2 x 2 samples");
        return;
    }
    releaseShape();
    columns_ = columns;
    rows_ = rows;
    heights_ = std::move(heights);
    cellSize_ = cellSize;
    corner_ = corner;
    auto [lo, hi] = std::minmax_element(heights_.begin(), heights_.end());
    minHeight_ = *lo;
    maxHeight_ = *hi;
    markShapeChanged();
}

std::unique_ptr<btCollisionShape> TerrainCollider::buildShape(Vector3 scale)
{
    if (heights_.empty()) return nullptr;
    auto field = std::make_unique<HeightfieldShape>(columns_, rows_, heights_.data(), minHeight_,
                                                             maxHeight_, 1, false);
    field->setLocalScaling(btVector3(cellSize_ * std::fabs(scale.x), std::fabs(scale.y), cellSize_ * std::fabs(scale.z)));
    return field;
}

Collider::ShapeKey TerrainCollider::shapeKey() const
{
    // The heights are not in the key, so the version has to stand for a change in them.
    return {{shapeVersion(), static_cast<float>(columns_), static_cast<float>(rows_), cellSize_, corner_.x, corner_.y}};
}

Vector3 TerrainCollider::shapeOrigin(Vector3) const
{
    // Bullet centres a height field on its bounds; ours starts at the object's origin.
    if (heights_.empty()) return Vector3::zero();
    // Five columns of cell size 2 from corner x 10 have their middle at 10 + 4 * 2 / 2 = 14.
    return {corner_.x + (columns_ - 1) * cellSize_ / 2, (minHeight_ + maxHeight_) / 2, corner_.y + (rows_ - 1) * cellSize_ / 2};
}

}  // namespace kv
