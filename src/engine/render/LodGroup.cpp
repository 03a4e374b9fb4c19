/*
 * Fits one box round the meshes of all detail levels, in the group's own space, and picks a level
 * by distance.
 */
#include "engine/render/LodGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Frustum.h"
#include "engine/render/MeshRenderer.h"

namespace kv {

void LodGroup::RecalculateBounds()
{
    Matrix4x4 toLocal = Matrix4x4::LocalToWorld(*transform()).inverse();
    bool any = false;
    for (const Level& level : levels)
        for (MeshRenderer* r : level.renderers) {
            if (!r->mesh || r->mesh->vertices.empty()) continue;
            Bounds b = TransformBounds(r->mesh->bounds(), toLocal * Matrix4x4::LocalToWorld(*r->transform()));
            // The first box replaces the old bounds, so a refit can shrink them; with no mesh to
            // measure they stay unchanged.
            if (!any) bounds = b;
            bounds.min = {std::min(bounds.min.x, b.min.x), std::min(bounds.min.y, b.min.y), std::min(bounds.min.z, b.min.z)};
            bounds.max = {std::max(bounds.max.x, b.max.x), std::max(bounds.max.y, b.max.y), std::max(bounds.max.z, b.max.z)};
            any = true;
        }
}

int LodGroup::LevelAt(float distance) const
{
    // The first match wins, so levels must be in rising maxDistance: with 20 and 60, distance 20
    // gives level 1.
    for (size_t i = 0; i < levels.size(); ++i)
        if (distance < levels[i].maxDistance) return static_cast<int>(i);
    return static_cast<int>(levels.size()) - 1;
}

}  // namespace kv
