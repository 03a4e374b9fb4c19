/*
 * Builds and combines the matrices that place and project geometry. Vectors are columns, so in A *
 * B the right-hand matrix acts first, and elements are reached as (row, column) over column-major
 * storage. A new matrix is the identity, and most builders rely on that by writing only the
 * entries that differ. LocalToWorld goes through TRS, which starts from Rotate; the Multiply
 * functions differ only in the w they feed in and what they do with the w that comes out.
 */
#include "engine/render/Matrix4x4.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/math/Mathf.h"

namespace kv {

Matrix4x4 Matrix4x4::Translate(Vector3 t)
{
    Matrix4x4 r;
    r(0, 3) = t.x;
    r(1, 3) = t.y;
    r(2, 3) = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s)
{
    Matrix4x4 r;
    r(0, 0) = s.x;
    r(1, 1) = s.y;
    r(2, 2) = s.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q)
{
    // Columns are the rotated basis vectors, so this agrees with Quaternion * Vector3.
    Vector3 cx = q * Vector3::right(), cy = q * Vector3::up(), cz = q * Vector3::forward();
    Matrix4x4 r;
    r(0, 0) = cx.x, r(1, 0) = cx.y, r(2, 0) = cx.z;
    r(0, 1) = cy.x, r(1, 1) = cy.y, r(2, 1) = cy.z;
    r(0, 2) = cz.x, r(1, 2) = cz.y, r(2, 2) = cz.z;
    return r;
}

Matrix4x4 Matrix4x4::TRS(Vector3 p, Quaternion q, Vector3 s)
{
    Matrix4x4 r = Rotate(q);
    // Scaling the columns equals Rotate(q) * Scale(s), so scale acts first, then rotation, then
    // the position. With no rotation, scale x 2 and position x 5, the point x = 1 lands at 7.
    for (int row = 0; row < 3; ++row) {
        r(row, 0) *= s.x;
        r(row, 1) *= s.y;
        r(row, 2) *= s.z;
    }
    r(0, 3) = p.x;
    r(1, 3) = p.y;
    r(2, 3) = p.z;
    return r;
}

// One position, rotation and scale cannot hold skew, so the skew of a rotated child under an
// unevenly scaled parent does not appear in the result.
Matrix4x4 Matrix4x4::LocalToWorld(const Transform& t)
{
    // The same model as Transform::TransformPoint, so what is drawn is where the game thinks it is.
    return TRS(t.position(), t.rotation(), t.lossyScale());
}

Matrix4x4 Matrix4x4::Perspective(float fovY, float aspect, float n, float f)
{
    // Cotangent of half the vertical angle: 90 degrees gives 1, so a point as high as it is far
    // away lands on the top edge.
    float t = 1.0f / std::tan(fovY * Mathf::Deg2Rad * 0.5f);
    Matrix4x4 r;
    // The identity's 1 at (3, 3) must go, because the resulting w has to be exactly -z for the
    // perspective divide.
    r.m.fill(0);
    r(0, 0) = t / aspect;
    r(1, 1) = t;
    // With n = 1 and f = 3 these two are -2 and -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 /
    // 3 = 1.
    r(2, 2) = (f + n) / (n - f);
    r(2, 3) = 2 * f * n / (n - f);
    r(3, 2) = -1;
    return r;
}

Matrix4x4 Matrix4x4::Ortho(float l, float r_, float b, float t, float n, float f)
{
    // The last row stays that of the identity, so w remains 1 and no divide is needed. With l = 0
    // and r_ = 800, x = 0 maps to -1 and x = 800 to 1. Each pair of limits must differ, as their
    // difference is a divisor.
    Matrix4x4 r;
    r(0, 0) = 2 / (r_ - l);
    r(1, 1) = 2 / (t - b);
    r(2, 2) = -2 / (f - n);
    r(0, 3) = -(r_ + l) / (r_ - l);
    r(1, 3) = -(t + b) / (t - b);
    r(2, 3) = -(f + n) / (f - n);
    return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const
{
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += (*this)(row, k) * o(k, col);
            r(row, col) = s;
        }
    return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const
{
    auto row = [&](int i) { return (*this)(i, 0) * v.x + (*this)(i, 1) * v.y + (*this)(i, 2) * v.z + (*this)(i, 3) * v.w; };
    return {row(0), row(1), row(2), row(3)};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const
{
    Vector4 r = *this * Vector4{p.x, p.y, p.z, 1};
    // A point with w = 0 has no finite projection; its coordinates are returned undivided.
    float w = r.w != 0 ? r.w : 1;
    return {r.x / w, r.y / w, r.z / w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const
{
    Vector4 r = *this * Vector4{p.x, p.y, p.z, 1};
    return {r.x, r.y, r.z};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const
{
    // w = 0 leaves the translation out, as directions need. The length is not restored, so scaled
    // directions come back scaled.
    Vector4 r = *this * Vector4{v.x, v.y, v.z, 0};
    return {r.x, r.y, r.z};
}

Matrix4x4 Matrix4x4::transpose() const
{
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) r(row, col) = (*this)(col, row);
    return r;
}

Matrix4x4 Matrix4x4::inverse() const
{
    // Cofactor expansion; a singular matrix gives the identity rather than NaNs.
    const auto& a = m;
    // The formula indexes the flat array directly; it holds for row or column order alike, since
    // transposing and inverting can be done in either order.
    std::array<float, 16> inv{};
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along the first column, reusing the cofactors just computed, so it has to follow
    // them.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // The limit is absolute: a uniform scale of 0.01 has determinant 1e-6 and still inverts, while
    // a zero scale on one axis gives 0 and returns the identity.
    if (std::fabs(det) < 1e-12f) return identity();
    Matrix4x4 r;
    for (size_t i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
    return r;
}

}  // namespace kv
