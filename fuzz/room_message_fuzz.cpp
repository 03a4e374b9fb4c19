// Arbitrary bytes as room messages: the decoders must refuse or read them, never crash, and
// what they read must encode to bytes that read back as the same message. What the server reads is also handled
// by a room service with two clients, as if it came over the wire.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "net/Messages.h"
#include "server/room/RoomService.h"

namespace {

struct Nowhere : kv::server::Outbox {
    void send(std::span<const kv::server::ClientId>, const kv::net::Bytes& bytes, kv::net::Delivery) override
    {
        // Whatever the server sends must be readable by a client.
        if (!kv::net::DecodeServer(bytes).message) std::abort();
    }
    void drop(kv::server::ClientId) override {}
};

// Property keys may arrive in any order and are written back sorted, so the bytes written
// need not be the bytes read; what is written must read back as itself.
kv::net::Decoded<kv::net::ClientMessage> readAgain(const kv::net::Decoded<kv::net::ClientMessage>&, const kv::net::Bytes& b)
{
    return kv::net::DecodeClient(b);
}
kv::net::Decoded<kv::net::ServerMessage> readAgain(const kv::net::Decoded<kv::net::ServerMessage>&, const kv::net::Bytes& b)
{
    return kv::net::DecodeServer(b);
}

template <class Decoded>
void roundTrip(const Decoded& d, std::span<const std::uint8_t> bytes)
{
    if (!d.message) return;
    auto again = kv::net::Encode(*d.message);
    if (!again || again->size() != bytes.size()) std::abort();
    auto reread = readAgain(d, *again);
    if (!reread.message) std::abort();
    auto twice = kv::net::Encode(*reread.message);
    if (!twice || *twice != *again) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::span<const std::uint8_t> bytes(data, size);
    roundTrip(kv::net::DecodeClient(bytes), bytes);
    roundTrip(kv::net::DecodeServer(bytes), bytes);

    static Nowhere outbox;
    double now = 0;
    kv::server::RoomService rooms({}, "eu", outbox, [&] { return now; }, [](const std::string&) {});
    for (kv::server::ClientId id : {1u, 2u}) {
        rooms.connect(id);
        rooms.receive(id, *kv::net::Encode(kv::net::ClientMessage{kv::net::Hello{"8", "eu", "P"}}));
        rooms.receive(id, *kv::net::Encode(kv::net::ClientMessage{kv::net::JoinOrCreate{"r", {}, {}}}));
    }
    // The input, cut at every 0xFF byte, is a stream of messages from the two clients in turn.
    std::size_t start = 0;
    kv::server::ClientId from = 1;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == 0xFF) {
            rooms.receive(from, bytes.subspan(start, i - start));
            from = 3 - from;
            start = i + 1;
            now += 0.01;
        }
    }
    rooms.disconnect(1);
    rooms.disconnect(2);
    return 0;
}
