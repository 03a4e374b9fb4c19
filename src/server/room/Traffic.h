#pragma once
// What passed through the room socket, for the operators: messages taken in, and how long each
// waited from being taken off the socket until its replies and relays were sent.
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace kv::server {

class Traffic {
public:
    // Seconds on the service clock.
    void received(double takenAt);
    void flushed(double now);

    std::uint64_t messages() const { return messages_; }
    // The waits since the last call, in seconds: all of them, or a fair sample when there were more.
    std::vector<double> takeLatencies();

    static constexpr std::size_t SampleLimit = 4096;

private:
    std::vector<double> pending_;
    std::vector<double> latencies_;
    std::uint64_t measured_ = 0;  // waits since the last take, sampled or not
    std::uint64_t messages_ = 0;
    std::minstd_rand random_;
};

}  // namespace kv::server
