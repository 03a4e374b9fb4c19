#include "game/Race_time_text.h"

#include <cmath>
#include <cstdio>

std::string Race_time_text(float t)
{
    int minutes = static_cast<int>(std::floor(t / 60.0f));
    // The whole minutes are taken off in integers so 59.999 s never rounds up to a minute.
    int seconds = static_cast<int>(std::floor(t - static_cast<float>(minutes * 60)));
    // Hundredths are cut, not rounded: a time is never shown better than it was.
    float hundredths = std::floor(std::fmod(t * 100.0f, 100.0f));
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d.%02d", minutes, seconds, static_cast<int>(hundredths));
    return text;
}
