#pragma once
// Holds a run on a virtual clock to real time while it is online: the room's clock and the
// other rider's poses run in real time, so the race must too.
#include <chrono>

class Real_time_pacer {
public:
    // After each frame of `dt` game seconds; waits while the frame is ahead of real time.
    void After_frame(double dt, bool online);

private:
    using Clock = std::chrono::steady_clock;
    bool pacing_ = false;
    Clock::time_point due_;
};
