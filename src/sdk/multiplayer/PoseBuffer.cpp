/*
 * Keeps a short, time-ordered run of poses and answers with a blend of two neighbours, or with a
 * capped guess beyond the newest.
 */
#include "sdk/multiplayer/PoseBuffer.h"

#include <algorithm>

namespace kv::sdk {

namespace {
constexpr std::size_t Kept = 32;
}

void PoseBuffer::add(const PoseSample& sample)
{
    auto at = std::lower_bound(samples_.begin(), samples_.end(), sample.time,
                               [](const PoseSample& s, double t) { return s.time < t; });
    if (at != samples_.end() && at->time == sample.time) return;
    samples_.insert(at, sample);
    // When full, a pose older than all the others is inserted at the front and removed again here.
    if (samples_.size() > Kept) samples_.pop_front();
}

std::optional<PoseSample> PoseBuffer::at(double now) const
{
    if (samples_.empty()) return std::nullopt;
    double shown = now - Delay;
    if (shown <= samples_.front().time) return samples_.front();
    const PoseSample& last = samples_.back();
    if (shown >= last.time) {
        PoseSample guess = last;
        // With the last pose at 10.0 and now at 10.5, shown is 10.4; the 0.4 ahead is cut to 0.25,
        // after which the copy stands still.
        float ahead = static_cast<float>(std::min(shown - last.time, MaxExtrapolation));
        guess.position = last.position + last.velocity * ahead;
        guess.time = last.time + ahead;
        return guess;
    }
    auto after = std::upper_bound(samples_.begin(), samples_.end(), shown,
                                  [](double t, const PoseSample& s) { return t < s.time; });
    // The returns above leave shown strictly between the first and last times, so both neighbours
    // exist, and unequal times keep the division below from being by zero.
    const PoseSample& b = *after;
    const PoseSample& a = *(after - 1);
    float t = static_cast<float>((shown - a.time) / (b.time - a.time));
    return PoseSample{shown, Vector3::LerpUnclamped(a.position, b.position, t), Quaternion::Slerp(a.rotation, b.rotation, t),
                      Vector3::LerpUnclamped(a.velocity, b.velocity, t)};
}

}  // namespace kv::sdk
