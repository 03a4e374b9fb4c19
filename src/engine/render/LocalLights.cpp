#include "engine/render/LocalLights.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/math/Mathf.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"

namespace kv {

void LocalLights::gather()
{
    lights_.clear();
    for (Light* l : FindObjectsOfType<Light>()) {
        if (!l->enabled() || l->type == LightType::Directional || l->intensity <= 0) continue;
        float cosHalf = l->type == LightType::Spot ? std::cos(l->spotAngle * 0.5f * Mathf::Deg2Rad) : -2.0f;
        Vector3 color{l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity};
        lights_.push_back({l->transform()->position(), l->transform()->forward(), color, std::max(l->range, 0.01f), cosHalf});
    }
}

namespace {

// Whether the ball round the box lies wholly outside the spot's cone, where it gives no light
// at all: a floodlight's range reaches far beyond the pool it lights.
bool OutsideCone(const LocalLight& l, const Bounds& box)
{
    if (l.cosHalf < -1.5f) return false;
    const Vector3 toCentre = box.center() - l.position;
    const float radius = box.size().magnitude() * 0.5f;
    const float along = Vector3::Dot(toCentre, l.direction);
    const float across = (toCentre - l.direction * along).magnitude();
    const float sinHalf = std::sqrt(std::max(0.0f, 1 - l.cosHalf * l.cosHalf));
    // Distance from the centre to the cone's side, in the plane through the axis.
    return l.cosHalf * across - sinHalf * along > radius;
}

}  // namespace

const std::vector<const LocalLight*>& LocalLights::reaching(const Bounds& box, int most)
{
    byDistance_.clear();
    for (const LocalLight& l : lights_) {
        float d = DistanceToBounds(l.position, box);
        if (d < l.range && !OutsideCone(l, box)) byDistance_.emplace_back(d, &l);
    }
    std::sort(byDistance_.begin(), byDistance_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    reaching_.clear();
    for (size_t i = 0; i < byDistance_.size() && static_cast<int>(i) < most; ++i) reaching_.push_back(byDistance_[i].second);
    return reaching_;
}

}  // namespace kv
