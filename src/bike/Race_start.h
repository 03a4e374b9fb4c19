#pragma once
// What the bike asks of the start lights, which sit above it in the race: where the race
// clock stood when they turned green.
class Race_start {
public:
    virtual double Race_clock_offset() const = 0;

protected:
    ~Race_start() = default;
};
