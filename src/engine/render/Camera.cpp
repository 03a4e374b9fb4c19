/*
 * Picks the main camera and maps points between the world, the viewport and screen pixels. The
 * matrices are worked out afresh on each call from the transform, the public fields and the screen
 * size, so changes take effect at once.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/math/Mathf.h"

namespace kv {

Camera* Camera::main()
{
    Camera* best = nullptr;
    for (Camera* c : FindObjectsOfType<Camera>()) {
        if (!c->enabled()) continue;
        if (c->gameObject()->name == "Main Camera") return c;
        // The comparison is strict, so among equal depths the first camera found stays.
        if (!best || c->depth > best->depth) best = c;
    }
    return best;
}

float Camera::aspect() const
{
    int h = Screen::height();
    return h > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(h) : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const
{
    const Transform* t = transform();
    // Unit scale keeps the object's own scale out of the view.
    Matrix4x4 cameraToWorld = Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one());
    return Matrix4x4::Scale({1, 1, -1}) * cameraToWorld.inverse();
}

Matrix4x4 Camera::projectionMatrix() const
{
    return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const
{
    Vector3 eye = worldToCameraMatrix().MultiplyPoint3x4(world);
    Vector4 clip = projectionMatrix() * Vector4{eye.x, eye.y, eye.z, 1};
    // Keeps the division finite for points level with the camera.
    float w = std::fabs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -eye.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const
{
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(Screen::width()), v.y * static_cast<float>(Screen::height()), v.z};
}

Vector3 Camera::ViewportPointToDirection(Vector2 viewport) const
{
    float tanHalf = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    // The centre (0.5, 0.5) gives (0, 0, 1), straight ahead.
    Vector3 local{(viewport.x * 2 - 1) * tanHalf * aspect(), (viewport.y * 2 - 1) * tanHalf, 1};
    return (transform()->rotation() * local).normalized();
}

}  // namespace kv
