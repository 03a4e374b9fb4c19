#pragma once
// Estimates the service's clock from timed exchanges: each sample is one request and its
// reply. The offset is the median of the samples with the shortest round trips, which are
// the ones least bent by queueing. What it exposes never runs backwards.
#include <cstddef>
#include <deque>

namespace kv::sdk {

class ClockSync {
public:
    static constexpr std::size_t Kept = 24;

    void add(double sentLocal, double serverTime, double receivedLocal);
    bool ready() const { return !samples_.empty(); }
    // Service time minus local time.
    double offset() const { return offset_; }
    double shortestRoundTrip() const { return shortest_; }
    std::size_t sampleCount() const { return samples_.size(); }
    // The service time at a local time; held, not turned back, when an estimate drops.
    double serverTime(double local);
    void reset();

private:
    struct Sample {
        double roundTrip;
        double offset;
    };
    void estimate();

    std::deque<Sample> samples_;
    double offset_ = 0;
    double shortest_ = 0;
    double lastShown_ = -1e300;
};

}  // namespace kv::sdk
