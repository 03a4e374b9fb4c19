#include "engine/physics/HeightfieldShape.h"

#include <algorithm>

namespace kv {

void HeightfieldShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin, const btVector3& aabbMax) const
{
    if (!clearOf(aabbMin, aabbMax)) btHeightfieldTerrainShape::processAllTriangles(callback, aabbMin, aabbMax);
}

bool HeightfieldShape::clearOf(const btVector3& aabbMin, const btVector3& aabbMax) const
{
    if (m_upAxis != 1 || !(m_localScaling[1] > 0)) return false;
    // The samples Bullet's listing reads, found as it finds them.
    btVector3 inverse(1.f / m_localScaling[0], 1.f / m_localScaling[1], 1.f / m_localScaling[2]);
    btVector3 lo = aabbMin * inverse + m_localOrigin, hi = aabbMax * inverse + m_localOrigin;
    int qlo[3], qhi[3];
    quantizeWithClamp(qlo, lo, 0);
    quantizeWithClamp(qhi, hi, 1);
    int x0 = std::max(qlo[0] - 1, 0), x1 = std::min(qhi[0] + 1, m_heightStickWidth - 1);
    int z0 = std::max(qlo[2] - 1, 0), z1 = std::min(qhi[2] + 1, m_heightStickLength - 1);
    if (x0 >= x1 || z0 >= z1) return true;
    constexpr int kMostSamples = 256;  // a larger box is left to Bullet
    if ((x1 - x0 + 1) * (z1 - z0 + 1) > kMostSamples) return false;
    // Bullet's own read, without its call, for the kind of data the game keeps.
    auto height = [this](int x, int z) {
        return m_heightDataType == PHY_FLOAT ? btScalar(m_heightfieldDataFloat[z * m_heightStickWidth + x]) : getRawHeightFieldValue(x, z);
    };
    btScalar low = height(x0, z0), high = low;
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            btScalar h = height(x, z);
            if (h != h) return false;  // Bullet lists a triangle with no height range
            low = std::min(low, h);
            high = std::max(high, h);
        }
    // A vertex's height is (raw - origin) * scale, which keeps the order of raw heights.
    btScalar bottom = (low - m_localOrigin.getY()) * m_localScaling[1];
    btScalar top = (high - m_localOrigin.getY()) * m_localScaling[1];
    return top < aabbMin[1] || bottom > aabbMax[1];
}

}  // namespace kv
