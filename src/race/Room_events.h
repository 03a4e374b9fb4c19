#pragma once
// What the two clients of an online race say to each other through the room service.
#include <cstdint>
#include <string>

namespace Room_events {

// Raised events, all reliable and never cached in the room.
inline constexpr std::uint8_t Start = 1;   // to all, the sender too; no payload
inline constexpr std::uint8_t Lap = 2;     // to the other: [lap time float, lap index int]
inline constexpr std::uint8_t Ready = 3;   // to the other: [true]
inline constexpr std::uint8_t Colour = 4;  // to the other: [colour theme int]
inline constexpr std::uint8_t Chat = 10;   // to all, the sender too: [text string]

// The room property that random joins match on: the track option 1 to 5.
inline const std::string Map_code = "Map_code";
// Private rooms live in this lobby, found by their exact name.
inline const std::string Custom_room_lobby = "Custom_room_lobby";
// The bike every client makes through the room.
inline const std::string Bike_template = "Motorcycle_root";

}  // namespace Room_events
