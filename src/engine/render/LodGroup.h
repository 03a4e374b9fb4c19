#pragma once
// Levels of detail: the same thing as a few sets of renderers, finest first; the renderer
// draws one set, chosen by the distance from the camera to the nearest point of the group.
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace kv {

class MeshRenderer;

class LodGroup : public Component {
    KV_COMPONENT(LodGroup)
public:
    struct Level {
        float maxDistance;  // used nearer than this; the last level is used beyond it too
        std::vector<MeshRenderer*> renderers;
    };
    std::vector<Level> levels;
    // Room taken by all levels, in this object's space; the distance is measured to it.
    Bounds bounds;

    // Fits `bounds` to the meshes of the levels' renderers as they are placed now.
    void RecalculateBounds();
    // Index of the level drawn at this distance; -1 when there are none.
    int LevelAt(float distance) const;
};

}  // namespace kv
