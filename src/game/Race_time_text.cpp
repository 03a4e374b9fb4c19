#include "game/Race_time_text.h"

#include <cmath>
#include <cstdio>

std::string Race_time_text(float seconds)
{
    int m = static_cast<int>(std::floor(seconds / 60));
    int s = static_cast<int>(std::floor(seconds - 60.0f * static_cast<float>(m)));
    int h = static_cast<int>(std::floor(std::fmod(100.0f * seconds, 100.0f)));
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d.%02d", m, s, h);
    return text;
}
