/*
 * Maps slider values to grid positions, by rounding or by exact match.
 */
#include "race/Race_input_grid.h"

#include <cmath>
#include <cstring>

int Control_grid::Nearest(float value) const
{
    if (!(value > Min)) return 0;
    if (!(value < Max)) return Positions;
    return static_cast<int>(std::lround((static_cast<double>(value) - Min) / (static_cast<double>(Max) - Min) * Positions));
}

std::optional<int> Control_grid::Position_of(float value) const
{
    // On the throttle grid 100 rounds to position 516, whose value is 93.75, so 100 has no exact
    // position.
    const int position = Nearest(value);
    const float on_grid = At(position);
    if (std::memcmp(&on_grid, &value, sizeof value) != 0) return std::nullopt;
    return position;
}
