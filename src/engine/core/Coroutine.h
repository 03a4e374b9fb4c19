#pragma once
// Timed sequences as C++20 coroutines. A sequence runs at once until its first wait; the
// engine then resumes it on the main thread after Update in the first frame its wait is over.
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace kv {

struct WaitForSeconds { float seconds; };          // game time, follows the time scale
struct WaitForSecondsRealtime { float seconds; };  // real time
struct NextFrame {};
struct WaitUntil { std::function<bool()> condition; };

class Coroutine {
public:
    enum class Wait { None, Frame, GameTime, RealTime, Until };

    struct promise_type {
        Wait wait = Wait::None;
        double until = 0;
        long frame = 0;  // the frame a frame wait started in
        std::function<bool()> condition;

        Coroutine get_return_object() { return Coroutine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(WaitForSecondsRealtime w);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitUntil w);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : handle_(h) {}
    Coroutine(Coroutine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Coroutine& operator=(Coroutine&& o) noexcept
    {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    // Whether the current wait is over, given game and real time and the frame number now.
    bool ready(double gameTime, double realTime, long frame) const;
    void resume();

private:
    void reset()
    {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

}  // namespace kv
