#pragma once
// Numbers as the game prints them: the shortest text that reads back as the same value,
// so 60 shows as "60" and 59.5 as "59.5".
#include <string>

namespace kv {

std::string ShortestText(float value);
std::string ShortestText(double value);

}  // namespace kv
