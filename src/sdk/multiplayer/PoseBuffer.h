#pragma once
// The poses of another client's object, stamped with the service clock, shown a little in
// the past so that there is nearly always a later pose to blend towards.
#include <deque>
#include <optional>

#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector.h"

namespace kv::sdk {

struct PoseSample {
    double time = 0;
    Vector3 position;
    Quaternion rotation = Quaternion::identity();
    Vector3 velocity;
};

class PoseBuffer {
public:
    static constexpr double Delay = 0.1;             // how far behind the owner a copy is shown
    static constexpr double MaxExtrapolation = 0.25;  // how far past the last pose it may guess

    // Older than the newest kept, it still fits in time order; a duplicate time is dropped.
    void add(const PoseSample& sample);
    // The pose to show at service time `now`; empty before the first sample.
    std::optional<PoseSample> at(double now) const;
    bool empty() const { return samples_.empty(); }

private:
    std::deque<PoseSample> samples_;
};

}  // namespace kv::sdk
