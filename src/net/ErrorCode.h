#pragma once
// Why the room service refused an operation. Sent on the wire as a 16-bit number, so the
// values are fixed once given.
#include <cstdint>
#include <string_view>

namespace kv::net {

enum class ErrorCode : std::uint16_t {
    Ok = 0,
    NoMatchFound = 1,        // join random: no open, visible room fits
    RoomFull = 2,
    RoomClosed = 3,
    RoomMissing = 4,
    RoomNameTaken = 5,
    NotInRoom = 6,
    AlreadyInRoom = 7,
    NotMasterClient = 8,
    NotOwner = 9,
    BadNickName = 10,        // too long or has control characters
    BadRoomName = 11,
    TooManyPlayers = 12,     // max players above what the server allows
    TooManyRooms = 13,
    ServerFull = 14,         // clients per process
    RateLimited = 15,
    TooManyProperties = 16,
    PayloadTooLarge = 17,
    VersionMismatch = 18,    // protocol version
    RegionMismatch = 19,
    NotConnected = 20,
    BadRequest = 21,
    UnknownObject = 22,
    TooManyObjects = 23,
    TicketRefused = 24,         // forged, lapsed, used or for another room
    DirectoryUnavailable = 25,  // the region's shared room directory cannot be reached
    RoomUnreachable = 26,       // the process that holds the room did not answer
};

std::string_view ErrorText(ErrorCode code);

}  // namespace kv::net
