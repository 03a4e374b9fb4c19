/*
 * Turns client and server messages into bytes and back. A message is a version byte, a kind byte,
 * then its fields with no names or tags, so the order inside each fields function is the wire
 * format. Encode picks the kind from the variant's index and runs the field list with a Writer;
 * decoding checks size, version and kind, then runs the same list with a Reader. Failed reads are
 * remembered by the reader and judged once, at the end of decode.
 */
#include "net/Messages.h"

namespace kv::net {

namespace {

// One field list per message, used by both the writer and the reader.
template <class IO> void fields(IO& io, LobbyRef& m) { io.str(m.name); io.enum8(m.type, Lobby::Sql); }
// Reordering, adding or removing a line changes reader and writer together, but a peer built with
// the old list would misread the bytes, so such a change needs a new ProtocolVersion.
template <class IO> void fields(IO& io, RoomSpec& m)
{
    io.u16(m.maxPlayers);
    io.flag(m.visible);
    io.flag(m.open);
    io.properties(m.properties);
    io.strings(m.lobbyKeys);
}
template <class IO> void fields(IO& io, PlayerInfo& m) { io.i32(m.actor); io.str(m.nick); }
template <class IO> void fields(IO& io, ObjectInfo& m)
{
    io.i32(m.viewId);
    io.i32(m.owner);
    io.str(m.templateName);
    io.vec3(m.position);
    io.quat(m.rotation);
    io.u8(m.group);
    io.payload(m.data);
}
template <class IO> void fields(IO& io, RoomSummary& m)
{
    io.str(m.name);
    io.u16(m.players);
    io.u16(m.maxPlayers);
    io.flag(m.open);
    io.properties(m.properties);
}
template <class IO> void fields(IO& io, Ticket& m)
{
    io.str(m.room);
    io.u64(m.seat);
    io.u64(m.expiresMs);
    io.str(m.mac);
}
// Writes a 16-bit count and then the elements. The fields overloads for the element types stand
// above this template so that its call can find them.
template <class IO, class T> void list(IO& io, std::vector<T>& items)
{
    // When reading, this starting value is simply overwritten by the count from the message.
    std::uint16_t n = static_cast<std::uint16_t>(items.size());
    io.u16(n);
    if constexpr (IO::reading) {
        // Each element takes bytes; a count beyond the message is refused by the reads.
        if (n > MaxMessageBytes) { io.fail(); return; }
        // The elements are created before any of them is read, which is why the count is bounded
        // first.
        items.resize(n);
    }
    for (auto& item : items) {
        // Stops at the first failed read: a count of 500 followed by bytes for three elements does
        // not run through the remaining hundreds.
        if constexpr (IO::reading) if (!io.ok()) return;
        fields(io, item);
    }
}

template <class IO> void fields(IO& io, Hello& m) { io.str(m.gameVersion); io.str(m.region); io.str(m.nick); }
template <class IO> void fields(IO& io, SetNick& m) { io.str(m.nick); }
template <class IO> void fields(IO& io, JoinRandom& m) { io.properties(m.expected); io.u16(m.expectedMaxPlayers); fields(io, m.lobby); }
template <class IO> void fields(IO& io, CreateRoom& m) { io.str(m.name); fields(io, m.spec); fields(io, m.lobby); }
template <class IO> void fields(IO& io, JoinRoom& m) { io.str(m.name); }
template <class IO> void fields(IO& io, JoinOrCreate& m) { io.str(m.name); fields(io, m.spec); fields(io, m.lobby); }
template <class IO> void fields(IO& io, LeaveRoom& m) { io.flag(m.inactive); }
template <class IO> void fields(IO& io, SetRoom& m)
{
    io.flag(m.setOpen);
    io.flag(m.open);
    io.flag(m.setVisible);
    io.flag(m.visible);
    io.properties(m.properties);
}
template <class IO> void fields(IO& io, SetScene& m) { io.str(m.scene); }
template <class IO> void fields(IO& io, RaiseEvent& m)
{
    io.u8(m.code);
    io.enum8(m.receivers, Receivers::All);
    io.flag(m.reliable);
    io.payload(m.payload);
}
template <class IO> void fields(IO& io, Instantiate& m) { io.u32(m.token); fields(io, m.object); }
template <class IO> void fields(IO& io, Pose& m)
{
    io.i32(m.viewId);
    io.f64(m.time);
    io.vec3(m.position);
    io.quat(m.rotation);
    io.vec3(m.velocity);
}
template <class IO> void fields(IO& io, TimeRequest& m) { io.f64(m.clientTime); }
template <class IO> void fields(IO& io, JoinLobby& m) { fields(io, m.lobby); }
template <class IO> void fields(IO& io, JoinWithTicket& m) { fields(io, m.ticket); }

template <class IO> void fields(IO& io, Welcome& m) { io.str(m.region); io.f64(m.serverTime); }
// The code travels as a plain 16-bit number through a local. When writing, the cast back restores
// the same value; when reading, an unknown number is kept, and ErrorText has a fallback for it.
template <class IO> void fields(IO& io, Refused& m)
{
    io.u8(m.request);
    std::uint16_t code = static_cast<std::uint16_t>(m.code);
    io.u16(code);
    m.code = static_cast<ErrorCode>(code);
}
template <class IO> void fields(IO& io, RoomState& m)
{
    io.str(m.name);
    fields(io, m.spec);
    io.str(m.scene);
    io.i32(m.master);
    // The list comes last and brings its own count, so the room's fixed part is read before the
    // players.
    list(io, m.players);
}
template <class IO> void fields(IO& io, Joined& m) { io.flag(m.created); io.i32(m.actor); fields(io, m.room); }
template <class IO> void fields(IO& io, PlayerEntered& m) { fields(io, m.player); }
template <class IO> void fields(IO& io, PlayerLeft& m) { io.i32(m.actor); io.i32(m.master); }
template <class IO> void fields(IO& io, RoomChanged& m)
{
    io.flag(m.open);
    io.flag(m.visible);
    io.properties(m.changed);
    io.str(m.scene);
}
template <class IO> void fields(IO& io, Event& m) { io.u8(m.code); io.i32(m.sender); io.payload(m.payload); }
template <class IO> void fields(IO& io, Instantiated& m) { io.u32(m.token); fields(io, m.object); }
template <class IO> void fields(IO& io, Destroyed& m) { io.i32(m.viewId); }
template <class IO> void fields(IO& io, TimeReply& m) { io.f64(m.clientTime); io.f64(m.serverTime); }
// Has no fields, so the whole message is its two header bytes; decode rejects anything after them.
template <class IO> void fields(IO&, Left&) {}
template <class IO> void fields(IO& io, NickChanged& m) { fields(io, m.player); }
template <class IO> void fields(IO& io, RoomList& m) { list(io, m.rooms); }
template <class IO> void fields(IO& io, Redirect& m) { io.str(m.host); io.u16(m.port); fields(io, m.ticket); }

template <class Variant>
std::optional<Bytes> encode(const Variant& m, std::uint8_t kind)
{
    Writer w;
    w.u8(ProtocolVersion);
    w.u8(kind);
    // The writer only reads the fields; the lists are shared with the reader.
    std::visit([&w](const auto& x) { fields(w, const_cast<std::decay_t<decltype(x)>&>(x)); }, m);
    // The limit covers the two header bytes as well and matches the one in decode, so a message
    // the receiver would refuse for size is never returned. Callers must handle the empty result.
    if (w.bytes().size() > MaxMessageBytes) return std::nullopt;
    return w.take();
}

// Builds the alternative with the given index, read from the reader.
template <class Variant, std::size_t I = 0>
bool readAlternative(Reader& r, std::size_t index, Variant& out)
{
    // Turns a runtime index into a type by trying each in turn: index 2 passes 0 and 1, then
    // builds the third alternative. The compile-time test ends the recursion after the last one.
    if constexpr (I < std::variant_size_v<Variant>) {
        if (I == index) {
            std::variant_alternative_t<I, Variant> m{};
            fields(r, m);
            out = std::move(m);
            // True means the index was found, not that the bytes were good; decode asks the reader
            // about that.
            return true;
        }
        return readAlternative<Variant, I + 1>(r, index, out);
    } else {
        return false;
    }
}

template <class Variant>
Decoded<Variant> decode(std::span<const std::uint8_t> bytes, std::uint8_t firstKind)
{
    Decoded<Variant> d;
    if (bytes.size() > MaxMessageBytes) { d.error = DecodeError::TooLarge; return d; }
    if (bytes.size() < 2) { d.error = DecodeError::TooShort; return d; }
    // Version and kind are stored before they are tested, so a caller can report them even when
    // the message is refused.
    d.version = bytes[0];
    d.kind = bytes[1];
    // Checked before the kind, since kind numbers only have meaning within a known version.
    if (d.version != ProtocolVersion) { d.error = DecodeError::BadVersion; return d; }
    // The lower bound is tested first, so the subtraction cannot go negative. With a first kind of
    // 1, kind 3 becomes index 2.
    if (d.kind < firstKind || std::size_t(d.kind - firstKind) >= std::variant_size_v<Variant>) {
        d.error = DecodeError::UnknownKind;
        return d;
    }
    Reader r(bytes.subspan(2));
    Variant m;
    readAlternative(r, d.kind - firstKind, m);
    // Leftover bytes are refused like missing ones: a message must be used up exactly by its field
    // list.
    if (!r.ok() || !r.atEnd()) { d.error = DecodeError::Malformed; return d; }
    // The message is set only on this path, so every error return leaves it as it was constructed.
    d.message = std::move(m);
    return d;
}

}  // namespace

// The kind follows from the position in the variant: the first client message is 1, the second 2.
// Inserting a type anywhere but at the end renumbers those after it. DecodeClient must pass the
// same starting number.
std::uint8_t KindOf(const ClientMessage& m) { return static_cast<std::uint8_t>(1 + m.index()); }
std::uint8_t KindOf(const ServerMessage& m) { return static_cast<std::uint8_t>(FirstServerKind + m.index()); }

std::optional<Bytes> Encode(const ClientMessage& m) { return encode(m, KindOf(m)); }
std::optional<Bytes> Encode(const ServerMessage& m) { return encode(m, KindOf(m)); }

Decoded<ClientMessage> DecodeClient(std::span<const std::uint8_t> bytes) { return decode<ClientMessage>(bytes, 1); }
Decoded<ServerMessage> DecodeServer(std::span<const std::uint8_t> bytes)
{
    // Server kinds start at their own number, the same one KindOf adds, so encoding and decoding
    // agree on the index.
    return decode<ServerMessage>(bytes, FirstServerKind);
}

std::string_view DecodeErrorText(DecodeError e)
{
    switch (e) {
        case DecodeError::None: return "none";
        case DecodeError::TooLarge: return "message too large";
        case DecodeError::TooShort: return "message too short";
        case DecodeError::BadVersion: return "unknown protocol version";
        case DecodeError::UnknownKind: return "unknown message kind";
        case DecodeError::Malformed: return "malformed message";
    }
    // Covers a value outside the enum, so a view is returned in every case.
    return "unknown";
}

}  // namespace kv::net
