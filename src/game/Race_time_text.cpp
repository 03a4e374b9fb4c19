#include "game/Race_time_text.h"

#include <cmath>
#include <cstdio>

namespace {

bool Whole_in(float v, float below) { return !std::signbit(v) && v < below; }

}  // namespace

std::string Race_time_text(float seconds)
{
    // Single precision throughout, as the clock itself is: 100 x 0.29 must give 29, not 28.
    float minutes = std::floor(seconds / 60.0f);
    float whole = std::floor(seconds - 60.0f * minutes);
    float hundredths = std::floor(std::fmod(100.0f * seconds, 100.0f));
    // The race clock is written every frame: its digits by hand, as printf writes them.
    if (Whole_in(minutes, 1e6f) && Whole_in(whole, 100) && Whole_in(hundredths, 100)) {
        char text[16];
        char* end = text + sizeof text;
        char* p = end;
        auto two_digits = [&p](int v) {
            *--p = static_cast<char>('0' + v % 10);
            *--p = static_cast<char>('0' + v / 10);
        };
        two_digits(static_cast<int>(hundredths));
        *--p = '.';
        two_digits(static_cast<int>(whole));
        *--p = ':';
        int m = static_cast<int>(minutes);
        do {
            *--p = static_cast<char>('0' + m % 10);
            m /= 10;
        } while (m);
        return std::string(p, end);
    }
    char text[48];
    std::snprintf(text, sizeof text, "%.0f:%02.0f.%02.0f", static_cast<double>(minutes), static_cast<double>(whole),
                  static_cast<double>(hundredths));
    return text;
}
