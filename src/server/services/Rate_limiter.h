#pragma once
// Requests per client, as a bucket that refills at a steady rate: short bursts pass, a
// flood is turned away. Safe to call from the server's threads.
#include <mutex>
#include <string>
#include <unordered_map>

namespace services {

class Rate_limiter {
public:
    Rate_limiter(double per_second, double burst) : per_second_(per_second), burst_(burst) {}

    // Takes one request from the client's bucket at time `now` (seconds); false when empty.
    bool Allow(const std::string& client, double now);

private:
    struct Bucket {
        double tokens;
        double at;
    };
    // Full buckets say nothing a new one would not; dropping them keeps memory bounded.
    void Forget_full_buckets(double now);

    double per_second_, burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace services
