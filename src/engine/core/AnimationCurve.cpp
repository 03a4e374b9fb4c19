/*
 * Holds keys in rising time order and evaluates the cubic between the two keys around a given
 * time. Bulk changes restore that order through sort(), while a single key is inserted at its
 * sorted place or refused. The slope helpers divide by the time between neighbours, so they depend
 * on no two keys sharing a time. Tangents are stored with the keys, not worked out on evaluation:
 * moving or removing a key leaves its neighbours' tangents as they were until they are set again.
 */
#include "engine/core/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace kv {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : keys_(keys) { sort(); }
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) { sort(); }

void AnimationCurve::SetKeys(std::vector<Keyframe> keys)
{
    keys_ = std::move(keys);
    sort();
}

void AnimationCurve::sort()
{
    // Stable, so that among keys of equal time the one given first stays in front and is the one
    // kept below.
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    // Two keys at one time would make a zero-length segment; the first one wins.
    keys_.erase(std::unique(keys_.begin(), keys_.end(),
                            [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
                keys_.end());
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1)
{
    // Equal times would divide by zero below; a single key gives v0 at every time instead.
    if (t0 == t1) return AnimationCurve{Keyframe(t0, v0)};
    // From (0, 10) to (2, 20) the slope is 5; with it on both inner tangents the cubic becomes a
    // straight line, 15 at time 1.
    float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve{Keyframe(t0, v0, 0, slope), Keyframe(t1, v1, slope, 0)};
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value)
{
    return AnimationCurve{Keyframe(t0, value), Keyframe(t1, value)};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1)
{
    // Tangents stay zero, so the curve leaves and arrives flat: from 0 to 1, a quarter of the way
    // gives 0.15625, not 0.25.
    return AnimationCurve{Keyframe(t0, v0), Keyframe(t1, v1)};
}

AnimationCurve AnimationCurve::Smooth(std::initializer_list<std::pair<float, float>> points)
{
    AnimationCurve curve;
    for (auto [t, v] : points) curve.keys_.emplace_back(t, v);
    // Must come before the tangents, which take their neighbours by position.
    curve.sort();
    curve.SetAutoTangents();
    return curve;
}

float AnimationCurve::Evaluate(float time) const
{
    if (keys_.empty()) return 0;
    // A time strictly between the ends has a later key and one at or before it, which the search
    // below needs.
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    auto right = std::upper_bound(keys_.begin(), keys_.end(), time,
                                  [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *right;
    const Keyframe& k0 = *(right - 1);
    // Also keeps infinity out of the sum below, where infinity times zero at s = 0 would give NaN.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
    float dt = k1.time - k0.time;
    float s = (time - k0.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    // Tangents are slopes per unit of time but s runs from 0 to 1, hence the factor dt. Flat keys
    // (0, 0) and (2, 4) at time 1 give s = 0.5, h01 = 0.5 and the result 2.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

int AnimationCurve::AddKey(Keyframe key)
{
    auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (at != keys_.end() && at->time == key.time) return -1;
    // Index first: insert may move the storage.
    auto index = at - keys_.begin();
    keys_.insert(at, key);
    return static_cast<int>(index);
}

int AnimationCurve::AddKey(float time, float value)
{
    int index = AddKey(Keyframe(time, value));
    // Only the new key gets tangents; its neighbours keep theirs.
    if (index >= 0) SetAutoTangents(index);
    return index;
}

int AnimationCurve::MoveKey(int index, Keyframe key)
{
    if (index < 0 || index >= length()) return -1;
    // Checked before the erase, since a refusal by AddKey afterwards would lose the old key. The
    // key's own time is allowed, so its value can change in place.
    for (int i = 0; i < length(); ++i)
        if (i != index && keys_[static_cast<size_t>(i)].time == key.time) return -1;
    keys_.erase(keys_.begin() + index);
    return AddKey(key);
}

void AnimationCurve::RemoveKey(int index)
{
    if (index >= 0 && index < length()) keys_.erase(keys_.begin() + index);
}

// Needs a key before i; slopeAfter needs one after it.
float AnimationCurve::slopeBefore(size_t i) const
{
    const Keyframe &a = keys_[i - 1], &b = keys_[i];
    return (b.value - a.value) / (b.time - a.time);
}

float AnimationCurve::slopeAfter(size_t i) const
{
    const Keyframe &a = keys_[i], &b = keys_[i + 1];
    return (b.value - a.value) / (b.time - a.time);
}

void AnimationCurve::SmoothTangents(int index, float weight)
{
    if (index < 0 || index >= length()) return;
    size_t i = static_cast<size_t>(index);
    Keyframe& k = keys_[i];
    if (keys_.size() < 2) {
        k.inTangent = k.outTangent = 0;
        return;
    }
    weight = std::clamp(weight, -1.0f, 1.0f);
    // An end key uses its only slope for both sides, so the weight has no effect there.
    float left = i > 0 ? slopeBefore(i) : slopeAfter(i);
    float right = i + 1 < keys_.size() ? slopeAfter(i) : slopeBefore(i);
    // Slopes 2 and 6 give 4 at weight 0 and 5 at weight 0.5.
    k.inTangent = k.outTangent = ((1 - weight) * left + (1 + weight) * right) / 2;
}

void AnimationCurve::SetAutoTangents(int index)
{
    if (index < 0 || index >= length()) return;
    size_t i = static_cast<size_t>(index);
    Keyframe& k = keys_[i];
    float tangent = 0;
    if (keys_.size() >= 2) {
        if (i == 0) {
            tangent = slopeAfter(i);  // the ends run straight into their segment
        } else if (i + 1 == keys_.size()) {
            tangent = slopeBefore(i);
        } else {
            float left = slopeBefore(i), right = slopeAfter(i);
            // Slopes of opposite sign, or a level side, leave the tangent at 0.
            if (left * right > 0) {
                const Keyframe &a = keys_[i - 1], &b = keys_[i + 1];
                float chord = (b.value - a.value) / (b.time - a.time);
                // At most three times the gentler side keeps both segments monotone.
                float limit = 3 * std::min(std::fabs(left), std::fabs(right));
                // Keys (0, 0), (1, 1), (2, 11) have slopes 1 and 10 and chord 5.5; the limit 3
                // wins at the middle key.
                tangent = std::copysign(std::min(std::fabs(chord), limit), chord);
            }
        }
    }
    k.inTangent = k.outTangent = tangent;
}

void AnimationCurve::SetAutoTangents()
{
    for (int i = 0; i < length(); ++i) SetAutoTangents(i);
}

}  // namespace kv
