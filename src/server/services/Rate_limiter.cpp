/*
 * Refills a client's bucket from the time elapsed since its last call, so no timer is needed.
 */
#include "server/services/Rate_limiter.h"

#include <algorithm>

namespace services {

namespace {
constexpr size_t Sweep_above = 10000;
}

bool Rate_limiter::Allow(const std::string& client, double now)
{
    std::lock_guard lock(mutex_);
    if (buckets_.size() > Sweep_above) Forget_full_buckets(now);
    auto [it, fresh] = buckets_.try_emplace(client, Bucket{burst_, now});
    Bucket& bucket = it->second;
    // With a burst of 5 and 2 per second, 1 token left 1.5 seconds ago becomes 4; after longer
    // gaps it stops at 5.
    if (!fresh) bucket.tokens = std::min(burst_, bucket.tokens + (now - bucket.at) * per_second_);
    bucket.at = now;
    if (bucket.tokens < 1) return false;
    bucket.tokens -= 1;
    return true;
}

void Rate_limiter::Forget_full_buckets(double now)
{
    std::erase_if(buckets_, [&](const auto& entry) {
        return entry.second.tokens + (now - entry.second.at) * per_second_ >= burst_;
    });
}

}  // namespace services
