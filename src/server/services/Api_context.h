/*
 * Ties the store, which it only refers to and which must outlive it, to a catalogue, options,
 * limiter and replay checker of its own.
 */
#pragma once
// What every request handler of the services reaches.
#include <chrono>
#include <cstdint>

#include "server/services/Leaderboard_catalogue.h"
#include "server/services/Rate_limiter.h"
#include "server/services/Replay_checker.h"
#include "server/services/Services_options.h"
#include "server/services/Services_store.h"

namespace services {

struct Api_context {
    Api_context(Services_store& store, Leaderboard_catalogue catalogue, Services_options options)
        : store(store), catalogue(std::move(catalogue)), options(std::move(options)),
          limiter(this->options.requests_per_second, this->options.request_burst), replays(this->options.replay)
    {
    }

    std::int64_t Now_ms() const
    {
        if (options.clock) return options.clock();
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }

    Services_store& store;
    const Leaderboard_catalogue catalogue;
    // Must stay declared before `limiter` and `replays`: members are built in declaration order,
    // and both read `this->options`, the parameter having been moved from by then.
    const Services_options options;
    Rate_limiter limiter;
    Replay_checker replays;
};

}  // namespace services
