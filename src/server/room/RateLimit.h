#pragma once
// A token bucket: `burst` messages at once, refilled at `perSecond`.
namespace kv::server {

class RateLimit {
public:
    RateLimit(double perSecond, double burst, double now) : rate_(perSecond), burst_(burst), tokens_(burst), at_(now) {}

    bool take(double now)
    {
        if (now > at_) {
            tokens_ = tokens_ + (now - at_) * rate_;
            if (tokens_ > burst_) tokens_ = burst_;
            at_ = now;
        }
        if (tokens_ < 1) return false;
        tokens_ -= 1;
        return true;
    }

private:
    double rate_, burst_, tokens_, at_;
};

}  // namespace kv::server
