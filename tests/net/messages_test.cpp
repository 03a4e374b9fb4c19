/*
 * Checks the binary form of the network messages between client and server. Encode turns a message
 * into bytes or gives nothing if it would be too large; DecodeClient and DecodeServer give back
 * either a message or an error. The two lists of samples feed the round trip test and the test
 * that cuts messages short, while hand-made bytes cover each reason for refusal. A layout begins
 * with the version byte and the kind byte, and the fields follow.
 */
#include <gtest/gtest.h>

#include "net/Messages.h"

using namespace kv::net;

namespace {

// One filled-in message of every kind, both directions.
std::vector<ClientMessage> everyClientMessage()
{
    // The value types are spelled out because a property keeps its type on the wire, and a bare
    // literal could pick another one.
    Properties props{{"Map_code", std::int32_t{5}}, {"name", std::string("Grasfield")}, {"wet", true},
                     {"laps", std::vector<float>{61.5f, 60.25f}}};
    ObjectInfo object{0, 0, "Motorcycle_root", {1, 2, 3}, {0, 0.7071f, 0, 0.7071f}, 0, {std::int32_t{7}}};
    // The list is kept by hand: a new client kind is not tested until it is added here. Empty
    // strings, empty lists and a negative number are mixed in on purpose, as they must survive the
    // trip too.
    return {Hello{"8", "eu", "Ann (Rank 5)"},
            SetNick{"Bo"},
            JoinRandom{props, 2, {"", Lobby::Default}},
            CreateRoom{"", {2, true, true, props, {"Map_code"}}, {}},
            JoinRoom{"Private one"},
            JoinOrCreate{"Private one", {2, false, true, {}, {}}, {"Custom_room_lobby", Lobby::Sql}},
            LeaveRoom{true},
            SetRoom{true, false, true, false, {{"Map_code", std::int32_t{3}}}},
            SetScene{"Track_5"},
            RaiseEvent{10, Receivers::All, true, {std::string("hi"), 1.5f, std::int32_t{-2}, false,
                                                  std::vector<std::string>{"a", ""}, std::vector<bool>{true, false},
                                                  std::vector<std::int32_t>{1, 2}}},
            Instantiate{9, object},
            Pose{4, 12.5, {1, 2, 3}, {0, 0, 0, 1}, {0, 0, 30}},
            TimeRequest{1234.5},
            JoinLobby{{"Custom_room_lobby", Lobby::Sql}},
            JoinWithTicket{{"Room-1", 0x1234567890ull, 1767000000123ull, std::string(32, '\x7f')}}};
}

// The same for the other direction, also kept by hand. Pose stands in both lists, since both
// decoders accept it.
std::vector<ServerMessage> everyServerMessage()
{
    RoomState room{"Room-1", {2, true, false, {{"Map_code", std::int32_t{5}}}, {"Map_code"}}, "Track_5", 1,
                   {{1, "Ann (Rank 5)"}, {2, "Bo (Rank 1)"}}};
    return {Welcome{"eu", 99.25},
            Refused{ClientKind<JoinRoom>(), ErrorCode::RoomClosed},
            Joined{true, 1, room},
            PlayerEntered{{2, "Bo"}},
            PlayerLeft{1, 2},
            RoomChanged{false, false, {{"k", std::string("v")}}, "Track_2"},
            Event{2, 1, {61.25f, std::int32_t{0}}},
            Instantiated{3, {5, 2, "Motorcycle_root", {4, 0, -4}, {0, 0, 0, 1}, 0, {}}},
            Destroyed{5},
            Pose{5, 1.0, {1, 1, 1}, {0, 1, 0, 0}, {2, 0, 0}},
            TimeReply{1.0, 2.0},
            Left{},
            NickChanged{{2, "Bo (Rank 2)"}},
            RoomList{{{"Room-1", 1, 2, true, {{"Map_code", std::int32_t{5}}}}, {"Room-2", 2, 2, false, {}}}},
            Redirect{"127.0.0.1", 7351, {"Room-1", 7, 1767000000123ull, std::string(32, '\x01')}}};
}

// Both messages must fit the size cap, because the results of Encode are used here without a
// check.
template <class M>
bool sameAsWritten(const M& a, const M& b)
{
    // Equal bytes mean equal fields: the encoding is a function of the fields alone.
    return *Encode(a) == *Encode(b);
}

}  // namespace

TEST(Messages, EveryKindComesBackAsItWasSent)
{
    for (auto& m : everyClientMessage()) {
        auto bytes = Encode(m);
        // Must stop the test on failure, since the bytes are dereferenced on the next line.
        ASSERT_TRUE(bytes) << "kind " << int(KindOf(m));
        auto d = DecodeClient(*bytes);
        ASSERT_TRUE(d.message) << "kind " << int(KindOf(m)) << ": " << DecodeErrorText(d.error);
        // The same index means the same alternative of the variant, so the kind is compared before
        // the fields.
        EXPECT_EQ(d.message->index(), m.index());
        EXPECT_TRUE(sameAsWritten(*d.message, m)) << "kind " << int(KindOf(m));
    }
    for (auto& m : everyServerMessage()) {
        auto bytes = Encode(m);
        ASSERT_TRUE(bytes);
        auto d = DecodeServer(*bytes);
        ASSERT_TRUE(d.message) << "kind " << int(KindOf(m)) << ": " << DecodeErrorText(d.error);
        EXPECT_TRUE(sameAsWritten(*d.message, m)) << "kind " << int(KindOf(m));
    }
    // Values keep their type: an int does not come back as a float.
    auto d = DecodeClient(*Encode(ClientMessage{RaiseEvent{1, Receivers::Others, true, {std::int32_t{3}, 3.0f}}}));
    // A reference into d, which therefore has to outlive the checks below. The numbers 3 and 3.0f
    // are equal in value, so it takes the held type to tell them apart.
    auto& payload = std::get<RaiseEvent>(*d.message).payload;
    EXPECT_TRUE(std::holds_alternative<std::int32_t>(payload[0]));
    EXPECT_TRUE(std::holds_alternative<float>(payload[1]));
}

TEST(Messages, EveryCutOfAMessageIsRefusedNeverRead)
{
    for (auto& m : everyClientMessage()) {
        auto bytes = *Encode(m);
        // Tries each shorter length from 0 up to one byte less than the whole, so the full
        // message, which does decode, is left out.
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            auto d = DecodeClient(std::span(bytes.data(), n));
            EXPECT_FALSE(d.message) << "kind " << int(KindOf(m)) << " cut to " << n << " bytes";
        }
    }
    for (auto& m : everyServerMessage()) {
        auto bytes = *Encode(m);
        for (std::size_t n = 0; n < bytes.size(); ++n)
            EXPECT_FALSE(DecodeServer(std::span(bytes.data(), n)).message) << "kind " << int(KindOf(m)) << " cut to " << n;
    }
}

TEST(Messages, BadHeadersAndBodiesAreRefusedWithTheirReason)
{
    Bytes good = *Encode(ClientMessage{SetNick{"Ann"}});
    // Copies the good message and changes one byte, so that a refusal can be put down to that byte
    // alone.
    auto with = [&](std::size_t at, std::uint8_t value) {
        Bytes b = good;
        b[at] = value;
        return b;
    };
    Bytes trailing = good;
    trailing.push_back(0);
    // One byte over the cap, with a valid version and kind. Its body is wrong as well, so the
    // expected TooLarge also shows that the size is checked before the fields.
    Bytes huge(MaxMessageBytes + 1, 0);
    huge[0] = ProtocolVersion;
    huge[1] = ClientKind<SetNick>();
    // A string that claims more bytes than the message holds.
    Bytes lying = {ProtocolVersion, ClientKind<SetNick>(), 0xFF, 0xFF, 'A'};
    // A flag byte other than 0 or 1, an enumeration past its last value.
    Bytes badFlag = *Encode(ClientMessage{LeaveRoom{true}});
    // Byte 2 is the first one after version and kind, here the single flag of LeaveRoom.
    badFlag[2] = 2;
    Bytes badEnum = *Encode(ClientMessage{RaiseEvent{1, Receivers::All, true, {}}});
    // The receivers come after the event code, which takes byte 2.
    badEnum[3] = 7;
    Bytes badTag = *Encode(ClientMessage{RaiseEvent{1, Receivers::All, true, {true}}});
    badTag[7] = 42;
    // Written out by hand: four flags, a count of two, then two entries that both have the key k.
    // Counts and lengths take two bytes, low byte first.
    Bytes twiceKey = {ProtocolVersion, ClientKind<SetRoom>(), 0, 1, 0, 1, 2, 0, 1, 0, 'k', 0, 1, 1, 0, 'k', 0, 0};
    Bytes onceKey = twiceKey;
    // Byte 15 is the letter of the second key. With two different keys the same bytes must decode,
    // so the refusal of twiceKey comes from the repeated key and from nothing else in the layout.
    onceKey[15] = 'l';
    ASSERT_TRUE(DecodeClient(onceKey).message) << "the fixture itself must be well formed";


    // Each case names the exact error and not just a refusal. One byte is still TooShort because
    // version and kind are both needed before anything can be judged.
    struct Case {
        const char* what;
        Bytes bytes;
        DecodeError error;
    } cases[] = {
        {"empty", {}, DecodeError::TooShort},
        {"version only", {ProtocolVersion}, DecodeError::TooShort},
        {"other version", with(0, ProtocolVersion + 1), DecodeError::BadVersion},
        {"kind 0", with(1, 0), DecodeError::UnknownKind},
        {"a server kind sent by a client", with(1, FirstServerKind), DecodeError::UnknownKind},
        {"kind past the last", with(1, 200), DecodeError::UnknownKind},
        {"bytes after the fields", trailing, DecodeError::Malformed},
        {"over 4 KB", huge, DecodeError::TooLarge},
        {"string longer than the message", lying, DecodeError::Malformed},
        {"flag of 2", badFlag, DecodeError::Malformed},
        {"receivers of 7", badEnum, DecodeError::Malformed},
        {"value of an unknown type", badTag, DecodeError::Malformed},
        {"a property key twice", twiceKey, DecodeError::Malformed},
    };
    for (auto& c : cases) {
        auto d = DecodeClient(c.bytes);
        EXPECT_FALSE(d.message) << c.what;
        EXPECT_EQ(d.error, c.error) << c.what;
    }
}

TEST(Messages, AMessageOverTheCapIsNotEncoded)
{
    // The text alone fills the cap, so the header and the other fields push the message over it.
    // Encode must then return nothing rather than a shortened message.
    std::string big(MaxMessageBytes, 'x');
    EXPECT_FALSE(Encode(ClientMessage{RaiseEvent{1, Receivers::Others, true, {big}}}));
    // Leaves 16 bytes for the version, the kind, the event fields and the type and length of the
    // string.
    std::string fits(MaxMessageBytes - 16, 'x');
    auto bytes = Encode(ClientMessage{RaiseEvent{1, Receivers::Others, true, {fits}}});
    ASSERT_TRUE(bytes);
    EXPECT_LE(bytes->size(), MaxMessageBytes);
}
