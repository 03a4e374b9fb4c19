#pragma once
// A race time as the leaderboards keep it: whole milliseconds, cut, never rounded up. The
// game reports it so and the server's replay checks it so; both must agree to the millisecond.
#include <cstdint>

// The product stays in single precision, where 245.678 s times 1000 rounds to 245678 (in
// double it would truncate to 245677).
inline std::int64_t Race_score_ms(float seconds) { return static_cast<std::int64_t>(seconds * 1000.0f); }
