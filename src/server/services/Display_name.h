#pragma once
// Names shown on the boards: a few plain characters, so that no page or log can be made to
// show something else than a name.
#include <optional>
#include <string>

namespace services::Display_name {

constexpr size_t Max_length = 20;

// Why the name cannot be shown, or nothing when it can.
std::optional<std::string> Refusal(const std::string& name);
// The name a new device starts with.
std::string For_player(const std::string& player_id);

}  // namespace services::Display_name
