#pragma once
// std::floor to a whole number without the library call that the track build would make
// hundreds of thousands of times: the same answer for every coordinate a map can have.

inline int Floor_to_int(float v)
{
    const int i = static_cast<int>(v);
    return static_cast<float>(i) > v ? i - 1 : i;
}
