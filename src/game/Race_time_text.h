#pragma once
// How every screen writes a race time: minutes, seconds and hundredths, "1:23.45".
#include <string>

// Hundredths are cut, not rounded, so a time never reads faster than it was.
std::string Race_time_text(float seconds);
