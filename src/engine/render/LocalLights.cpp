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

const std::vector<const LocalLight*>& LocalLights::reaching(const Bounds& box, int most)
{
    byDistance_.clear();
    for (const LocalLight& l : lights_) {
        float d = DistanceToBounds(l.position, box);
        if (d < l.range) byDistance_.emplace_back(d, &l);
    }
    std::sort(byDistance_.begin(), byDistance_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    reaching_.clear();
    for (size_t i = 0; i < byDistance_.size() && static_cast<int>(i) < most; ++i) reaching_.push_back(byDistance_[i].second);
    return reaching_;
}

}  // namespace kv
