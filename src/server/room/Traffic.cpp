#include "server/room/Traffic.h"

namespace kv::server {

void Traffic::received(double takenAt)
{
    ++messages_;
    pending_.push_back(takenAt);
}

void Traffic::flushed(double now)
{
    for (double takenAt : pending_) {
        const double wait = now - takenAt;
        // Reservoir sampling: a busy second keeps a sample of fixed size, each wait as likely as any.
        if (latencies_.size() < SampleLimit) {
            latencies_.push_back(wait);
        } else {
            const std::uint64_t slot = random_() % (measured_ + 1);
            if (slot < SampleLimit) latencies_[slot] = wait;
        }
        ++measured_;
    }
    pending_.clear();
}

std::vector<double> Traffic::takeLatencies()
{
    measured_ = 0;
    std::vector<double> taken;
    taken.swap(latencies_);
    return taken;
}

}  // namespace kv::server
