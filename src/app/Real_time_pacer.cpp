#include "app/Real_time_pacer.h"

#include <thread>

void Real_time_pacer::After_frame(double dt, bool online)
{
    const Clock::time_point now = Clock::now();
    if (!online) {
        pacing_ = false;
        return;
    }
    if (!pacing_) {
        pacing_ = true;
        due_ = now;
    }
    due_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(dt));
    // Far behind (a stall, a slow machine): start again from now rather than rush to catch up.
    if (now - due_ > std::chrono::milliseconds(250)) due_ = now;
    std::this_thread::sleep_until(due_);
}
