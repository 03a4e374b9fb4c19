/*
 * Checks a player's chosen name against a small ASCII alphabet and builds a starting name from a
 * player id.
 */
#include "server/services/Display_name.h"

#include <cctype>

namespace services::Display_name {

std::optional<std::string> Refusal(const std::string& name)
{
    const std::string rule = "a name has 1 to " + std::to_string(Max_length) +
                             " letters, digits, spaces, '-', '_' or '.', and no space at either end";
    if (name.empty() || name.size() > Max_length || name.front() == ' ' || name.back() == ' ') return rule;
    // Under some locales isalnum accepts bytes from 0x80 up, so those are refused separately.
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == ' ' || c == '-' || c == '_' || c == '.') || c >= 0x80) return rule;
    return std::nullopt;
}

std::string For_player(const std::string& player_id)
{
    // substr stops at the end of a shorter id; "ab12cd" gives "Rider AB12".
    std::string tag = player_id.substr(0, 4);
    for (char& c : tag) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "Rider " + tag;
}

}  // namespace services::Display_name
