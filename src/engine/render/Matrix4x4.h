#pragma once
// 4x4 matrices for placing meshes and projecting them. Column-major storage, column vectors,
// so the array goes to GL as it is.
#include <array>

#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector.h"

namespace kv {

class Transform;

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
};

struct Matrix4x4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 Translate(Vector3 t);
    static Matrix4x4 Scale(Vector3 s);
    static Matrix4x4 Rotate(Quaternion q);
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    // GL-style perspective: camera looks down -Z, depth maps to -1..1.
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // Object to world: world position, rotation and lossy scale, as Transform places points.
    static Matrix4x4 LocalToWorld(const Transform& t);

    float& operator()(int row, int col) { return m[static_cast<size_t>(col * 4 + row)]; }
    float operator()(int row, int col) const { return m[static_cast<size_t>(col * 4 + row)]; }

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(Vector4 v) const;
    // Point with w = 1, divided by the resulting w.
    Vector3 MultiplyPoint(Vector3 p) const;
    // Point with w = 1, ignoring the projective row.
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;

    Matrix4x4 transpose() const;
    Matrix4x4 inverse() const;
};

}  // namespace kv
