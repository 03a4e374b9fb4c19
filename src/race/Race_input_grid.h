#pragma once
// The resolution at which the bike reads its sliders: 1025 evenly spaced positions from one
// end of a slider's range to the other, finer than a finger sets it on a phone's screen.
// Held to it, a rider's steering moves by a few positions a step, which keeps an input log
// a few kB long; at full float precision every step would cost three bytes or more.
#include <optional>

struct Control_grid {
    static constexpr int Positions = 1024;  // steps from one end to the other
    float Min = 0;
    float Max = 1;

    // Exact for the ranges below: each step is a short binary fraction.
    float At(int position) const { return Min + static_cast<float>(position) * ((Max - Min) / Positions); }
    // The nearest position; the ends for values beyond them, the low end for a NaN.
    int Nearest(float value) const;
    float Snap(float value) const { return At(Nearest(value)); }
    // The position whose value has exactly these bits; nullopt for a value off the grid
    // (and for -0, which is not the middle's +0).
    std::optional<int> Position_of(float value) const;
};

// The log's grids: the race screen's sliders' ranges (asked rpm, negative brakes; steering,
// full lock either way). A slider given another range still logs exactly, only larger.
inline constexpr Control_grid Throttle_grid{-12000, 12000};
inline constexpr Control_grid Steering_grid{-1, 1};
