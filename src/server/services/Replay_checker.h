#pragma once
// A reported time checked by the game itself: the race's input log is raced again by the
// game's headless replay in a child process, one per log, a few at a time, each capped in CPU
// and wall-clock time. The log is outside input: nothing here reads it, the replay judges it.
#include <cstdint>
#include <string>

#include "server/services/Services_options.h"
#include "server/services/Services_store.h"
#include "server/services/Worker_slots.h"

namespace services {

struct Replay_verdict {
    enum class Outcome {
        accepted,
        refused,      // the log does not give the time: `reason` says why
        busy,         // every worker is taken and the line is full
        unavailable,  // the replay could not be run: `reason` says why, for the log
    };
    Outcome outcome = Outcome::refused;
    std::string reason;
    Race_files files;  // when accepted: the log and the ghost its replay recorded
};

class Replay_checker {
public:
    explicit Replay_checker(Replay_options options);

    bool Enabled() const { return !options_.program.empty(); }
    // Races `log` again; accepted when it is a race of `scene` whose total is `claimed_ms`.
    Replay_verdict Check(const std::string& log, const std::string& scene, std::int64_t claimed_ms);

private:
    const Replay_options options_;
    Worker_slots slots_;
};

}  // namespace services
