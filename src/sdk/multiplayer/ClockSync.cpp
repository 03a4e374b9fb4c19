/*
 * Turns timed request and reply pairs into a service clock: each accepted sample leads to a new
 * offset, and reading the time adds that offset to the local time.
 */
#include "sdk/multiplayer/ClockSync.h"

#include <algorithm>
#include <vector>

namespace kv::sdk {

void ClockSync::add(double sentLocal, double serverTime, double receivedLocal)
{
    double roundTrip = receivedLocal - sentLocal;
    if (roundTrip < 0) return;
    // The reply was stamped somewhere in the round trip; its middle is the best guess.
    samples_.push_back({roundTrip, serverTime + roundTrip / 2 - receivedLocal});
    if (samples_.size() > Kept) samples_.pop_front();
    estimate();
}

void ClockSync::estimate()
{
    std::vector<Sample> sorted(samples_.begin(), samples_.end());
    std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.roundTrip < b.roundTrip; });
    shortest_ = sorted.front().roundTrip;
    // Uses the quickest third, but at least three and never more than there are: 24 samples give
    // 8, 6 give 3, 2 give 2.
    std::size_t best = std::min(sorted.size(), std::max<std::size_t>(3, sorted.size() / 3));
    std::vector<double> offsets;
    for (std::size_t i = 0; i < best; ++i) offsets.push_back(sorted[i].offset);
    std::sort(offsets.begin(), offsets.end());
    std::size_t n = offsets.size();
    offset_ = n % 2 ? offsets[n / 2] : (offsets[n / 2 - 1] + offsets[n / 2]) / 2;
}

double ClockSync::serverTime(double local)
{
    lastShown_ = std::max(lastShown_, local + offset_);
    return lastShown_;
}

// Clears lastShown_ too; otherwise a new service with a lower clock would stay frozen at the old
// time.
void ClockSync::reset() { *this = ClockSync{}; }

}  // namespace kv::sdk
