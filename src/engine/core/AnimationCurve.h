#pragma once
// A curve of keys with tangents, evaluated as the host engine's animation curves are:
// cubic Hermite between neighbouring keys, held flat before the first and after the last.
#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

namespace kv {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key
    float outTangent = 0;  // slope leaving the key; an infinite one holds the value (a step)

    constexpr Keyframe() = default;
    constexpr Keyframe(float t, float v) : time(t), value(v) {}
    constexpr Keyframe(float t, float v, float in, float out) : time(t), value(v), inTangent(in), outTangent(out) {}
    constexpr bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Keys through the given points, with automatic tangents: smooth, and flat at peaks
    // and valleys so the curve never overshoots its keys.
    static AnimationCurve Smooth(std::initializer_list<std::pair<float, float>> points);

    float Evaluate(float time) const;

    // Returns the new key's index, or -1 when a key already sits at that time.
    int AddKey(float time, float value);
    int AddKey(Keyframe key);
    // Replaces the key at index; returns its index after re-sorting, or -1 when another
    // key already sits at the new time.
    int MoveKey(int index, Keyframe key);
    void RemoveKey(int index);

    const std::vector<Keyframe>& keys() const { return keys_; }
    void SetKeys(std::vector<Keyframe> keys);
    int length() const { return static_cast<int>(keys_.size()); }
    const Keyframe& operator[](int index) const { return keys_.at(static_cast<std::size_t>(index)); }

    // Sets both tangents of a key to a blend of the slopes towards its neighbours: weight 0
    // takes their average, -1 the slope from the left neighbour, 1 the one to the right.
    void SmoothTangents(int index, float weight);
    // Automatic tangents on one key (or all): the neighbours' chord slope, flattened at
    // peaks and valleys and limited so each segment stays between its keys' values.
    void SetAutoTangents(int index);
    void SetAutoTangents();

private:
    void sort();
    float slopeBefore(std::size_t i) const;
    float slopeAfter(std::size_t i) const;

    std::vector<Keyframe> keys_;
};

}  // namespace kv
