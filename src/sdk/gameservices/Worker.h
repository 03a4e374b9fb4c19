#pragma once
// One background thread for the calls that may wait on the network. A job runs there and
// returns what to do next on the main thread; Deliver, called once a frame, does it.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace gameservices {

class Worker {
public:
    using Completion = std::function<void()>;
    using Job = std::function<Completion()>;

    Worker();
    // Runs the jobs still waiting, so that a score reported just before the app quits still
    // goes out (every call has a timeout); completions not delivered are dropped.
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void Post(Job job);
    // Runs the completions that are ready, on the calling (main) thread.
    void Deliver();
    // Jobs posted and not yet delivered.
    size_t Busy() const;

private:
    void Loop();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::vector<Completion> done_;
    size_t busy_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace gameservices
