/*
 * Counts busy and waiting callers under one mutex; a destroyed Slot comes back through Release,
 * which wakes one waiter.
 */
#include "server/services/Worker_slots.h"

namespace services {

Worker_slots::Slot Worker_slots::Take()
{
    std::unique_lock lock(mutex_);
    if (busy_ >= workers_) {
        if (waiting_ >= line_) return Slot(nullptr);
        ++waiting_;
        // The condition is checked again on waking, since a newcomer may have taken the freed
        // worker first.
        freed_.wait(lock, [this] { return busy_ < workers_; });
        --waiting_;
    }
    ++busy_;
    return Slot(this);
}

void Worker_slots::Release()
{
    {
        std::lock_guard lock(mutex_);
        --busy_;
    }
    freed_.notify_one();
}

}  // namespace services
