#pragma once
// A fixed number of workers and a bounded line in front of them: a caller either gets a
// worker, waits in line for one, or is turned away at once when the line is full.
#include <condition_variable>
#include <mutex>

namespace services {

class Worker_slots {
public:
    Worker_slots(int workers, int line) : workers_(workers), line_(line) {}

    // Holds a worker while it lives.
    class Slot {
    public:
        explicit Slot(Worker_slots* slots) : slots_(slots) {}
        ~Slot()
        {
            if (slots_) slots_->Release();
        }
        Slot(Slot&& other) noexcept : slots_(other.slots_) { other.slots_ = nullptr; }
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
        Slot& operator=(Slot&&) = delete;
        explicit operator bool() const { return slots_ != nullptr; }

    private:
        Worker_slots* slots_;
    };

    // A slot, after waiting in line if need be; an empty one when the line is full.
    Slot Take();

private:
    void Release();

    const int workers_, line_;
    std::mutex mutex_;
    std::condition_variable freed_;
    int busy_ = 0, waiting_ = 0;
};

}  // namespace services
