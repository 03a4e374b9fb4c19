#include "engine/core/Coroutine.h"

#include "engine/core/Time.h"

namespace kv {

// Waits compare against a hair less than the exact end, so that 3 s of 0.02 s frames
// end on the frame the sums reach 3 rather than one frame late through rounding.
static constexpr double kTimeSlack = 1e-7;

std::suspend_always Coroutine::promise_type::await_transform(WaitForSeconds w)
{
    wait = Wait::GameTime;
    until = Time::timeAsDouble() + w.seconds - kTimeSlack;
    return {};
}

std::suspend_always Coroutine::promise_type::await_transform(WaitForSecondsRealtime w)
{
    wait = Wait::RealTime;
    until = Time::unscaledTimeAsDouble() + w.seconds - kTimeSlack;
    return {};
}

std::suspend_always Coroutine::promise_type::await_transform(NextFrame)
{
    wait = Wait::Frame;
    frame = Time::frameCount();
    return {};
}

std::suspend_always Coroutine::promise_type::await_transform(WaitUntil w)
{
    wait = Wait::Until;
    condition = std::move(w.condition);
    return {};
}

bool Coroutine::ready(double gameTime, double realTime, long frame) const
{
    if (done()) return false;
    const promise_type& p = handle_.promise();
    switch (p.wait) {
        case Wait::None: return true;
        // A wait started in Update comes before this frame's resume pass: it is not over yet.
        case Wait::Frame: return frame > p.frame;
        case Wait::GameTime: return gameTime >= p.until;
        case Wait::RealTime: return realTime >= p.until;
        case Wait::Until: return p.condition && p.condition();
    }
    return true;
}

void Coroutine::resume()
{
    if (done()) return;
    handle_.promise().wait = Wait::None;
    handle_.resume();
}

}  // namespace kv
