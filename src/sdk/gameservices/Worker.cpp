/*
 * Runs posted jobs one at a time on a background thread and hands their completions to whichever
 * thread calls Deliver; one mutex guards both queues, the counter and the stop flag.
 */
#include "sdk/gameservices/Worker.h"

namespace gameservices {

Worker::Worker() : thread_([this] { Loop(); }) {}

Worker::~Worker()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void Worker::Post(Job job)
{
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        ++busy_;
    }
    wake_.notify_one();
}

void Worker::Deliver()
{
    std::vector<Completion> ready;
    {
        std::lock_guard lock(mutex_);
        // Swapping the list out lets completions run without the lock, so one of them may call
        // Post without deadlock.
        ready.swap(done_);
    }
    for (auto& completion : ready) {
        if (completion) completion();
        std::lock_guard lock(mutex_);
        --busy_;
    }
}

size_t Worker::Busy() const
{
    std::lock_guard lock(mutex_);
    return busy_;
}

void Worker::Loop()
{
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // Reached with an empty queue only when stopping.
        if (jobs_.empty()) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        Completion completion = job();
        lock.lock();
        done_.push_back(std::move(completion));
    }
}

}  // namespace gameservices
