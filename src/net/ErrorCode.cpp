/*
 * Turns an error code into a short English phrase for people to read; the number itself is what
 * travels on the wire.
 */
#include "net/ErrorCode.h"

namespace kv::net {

// The views point at string literals, so they stay valid for the whole run and callers need not
// copy or free them.
std::string_view ErrorText(ErrorCode code)
{
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a code added without a text.
    switch (code) {
        case ErrorCode::Ok: return "ok";
        case ErrorCode::NoMatchFound: return "no open room fits";
        case ErrorCode::RoomFull: return "room full";
        case ErrorCode::RoomClosed: return "room closed";
        case ErrorCode::RoomMissing: return "no room of that name";
        case ErrorCode::RoomNameTaken: return "room name taken";
        case ErrorCode::NotInRoom: return "not in a room";
        case ErrorCode::AlreadyInRoom: return "already in a room";
        case ErrorCode::NotMasterClient: return "only the master client may do that";
        case ErrorCode::NotOwner: return "not the owner of that object";
        case ErrorCode::BadNickName: return "nick name too long or has control characters";
        case ErrorCode::BadRoomName: return "room name too long or has control characters";
        case ErrorCode::TooManyPlayers: return "more players than the server allows";
        case ErrorCode::TooManyRooms: return "the server holds as many rooms as it may";
        case ErrorCode::ServerFull: return "the server holds as many clients as it may";
        case ErrorCode::RateLimited: return "too many messages";
        case ErrorCode::TooManyProperties: return "too many room properties";
        case ErrorCode::PayloadTooLarge: return "payload too large";
        case ErrorCode::VersionMismatch: return "protocol version not spoken here";
        case ErrorCode::RegionMismatch: return "this server serves another region";
        case ErrorCode::NotConnected: return "not connected";
        case ErrorCode::BadRequest: return "malformed request";
        case ErrorCode::UnknownObject: return "no such object";
        case ErrorCode::TooManyObjects: return "too many objects";
        case ErrorCode::TicketRefused: return "ticket refused";
        case ErrorCode::DirectoryUnavailable: return "the room directory is unavailable";
        case ErrorCode::RoomUnreachable: return "the server of that room cannot be reached";
    }
    // Reached by numbers outside the enum. Messages.cpp casts whatever 16-bit value a refusal
    // carries, so 27, one past the last code, ends here instead of running off the function's end.
    return "unknown error";
}

}  // namespace kv::net
