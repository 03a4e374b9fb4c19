#pragma once
// What a camera can see, for leaving out meshes before they reach the GPU: the six planes of
// a view-projection matrix and a test against world-space boxes.
#include <array>

#include "engine/render/Matrix4x4.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderState.h"

namespace kv {

// The box that holds `local` once placed by `transform`.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& transform);

// Distance from a point to the nearest point of a box; 0 inside it.
float DistanceToBounds(Vector3 point, const Bounds& box);

// Beyond this distance fog covers a surface to within one step of 8-bit colour, so nothing
// there need be drawn.
float FogHidingDistance(FogMode mode, float density);

class Frustum {
public:
    // Planes of the clip volume of a GL view-projection matrix (depth -1..1).
    explicit Frustum(const Matrix4x4& viewProjection);

    // False only when the box lies wholly outside one of the planes: a box near a corner
    // may pass although it is out of sight, which costs a draw but never a hole.
    bool Intersects(const Bounds& world) const;

private:
    std::array<Vector4, 6> planes_;  // inside where dot(xyz, p) + w >= 0
};

}  // namespace kv
