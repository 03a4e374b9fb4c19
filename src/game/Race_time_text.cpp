#include "game/Race_time_text.h"

#include <cmath>
#include <cstdio>

std::string Race_time_text(float seconds)
{
    // Single precision throughout, as the clock itself is: 100 x 0.29 must give 29, not 28.
    float minutes = std::floor(seconds / 60.0f);
    float whole = std::floor(seconds - 60.0f * minutes);
    float hundredths = std::floor(std::fmod(100.0f * seconds, 100.0f));
    char text[48];
    std::snprintf(text, sizeof text, "%.0f:%02.0f.%02.0f", static_cast<double>(minutes), static_cast<double>(whole),
                  static_cast<double>(hundredths));
    return text;
}
