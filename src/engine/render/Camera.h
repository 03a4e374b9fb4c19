#pragma once
// A view into the scene. The renderer draws through the main camera: the active camera on
// the object named "Main Camera", else the active camera with the highest depth.
#include "engine/core/Component.h"
#include "engine/core/math/Color.h"
#include "engine/render/Matrix4x4.h"

namespace kv {

enum class CameraClearFlags { Skybox, SolidColor };

class Camera : public Component {
    KV_COMPONENT(Camera)
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

    static Camera* main();

    // Screen width over height.
    float aspect() const;
    // World to GL eye space (right-handed, looking down -Z): the engine's +Z forward
    // becomes -Z, so +X stays right and +Y stays up on the screen.
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;
    Matrix4x4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    // x, y in 0..1 from the bottom-left of the view; z is the distance in front of the camera.
    Vector3 WorldToViewportPoint(Vector3 world) const;
    // As above in pixels.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // World direction through a viewport point (0..1, bottom-left origin).
    Vector3 ViewportPointToDirection(Vector2 viewport) const;
};

}  // namespace kv
