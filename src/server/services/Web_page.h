#pragma once
// The leaderboards as a plain web page, for players away from the game.
#include <cstdint>
#include <string>

namespace services {

struct Api_context;

std::string Leaderboards_page(Api_context& context);
// A race time as the game shows it: minutes, seconds and hundredths, cut rather than rounded.
std::string Race_time(std::int64_t time_ms);
std::string Html_escaped(const std::string& text);

}  // namespace services
