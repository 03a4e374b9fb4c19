/*
 * Lets a test speak to RoomService in encoded messages without a socket. Send encodes a message
 * and hands over the bytes, and the answers land in the outbox during that call, so they can be
 * read right after it. Start runs before a test and may be called again for a service with other
 * limits; the recorded messages stay and client ids count on, so clients of an earlier service are
 * not mixed up with later ones.
 */
#pragma once
// A room service with a recording outbox and a hand-moved clock: what each client was sent,
// decoded, in order.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "server/room/RoomService.h"

struct Recorded_outbox : kv::server::Outbox {
    std::map<kv::server::ClientId, std::vector<kv::net::ServerMessage>> sent;
    std::set<kv::server::ClientId> dropped;
    void send(std::span<const kv::server::ClientId> to, const kv::net::Bytes& bytes, kv::net::Delivery) override
    {
        auto d = kv::net::DecodeServer(bytes);
        EXPECT_TRUE(d.message) << "the server sent something it cannot read back";
        for (auto id : to) sent[id].push_back(*d.message);
    }
    void drop(kv::server::ClientId client) override { dropped.insert(client); }

    // Searches from the newest message back and returns null when there is none. The pointer goes
    // into the recorded list, so a further message to the same client may invalidate it.
    template <class T>
    const T* Last(kv::server::ClientId id)
    {
        auto& list = sent[id];
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (auto* t = std::get_if<T>(&*it)) return t;
        return nullptr;
    }
    // The code of the last refusal, Ok when there was none.
    kv::net::ErrorCode Refusal(kv::server::ClientId id)
    {
        auto* r = Last<kv::net::Refused>(id);
        return r ? r->code : kv::net::ErrorCode::Ok;
    }
};

class Room_service : public testing::Test {
protected:
    using ClientId = kv::server::ClientId;

    void Start(kv::server::Limits limits = {})
    {
        // The clock reads now at the time of the call, so adding to now moves time for the service
        // that is already running.
        service = std::make_unique<kv::server::RoomService>(limits, "eu", outbox, [this] { return now; },
                                                            [this](const std::string& l) { log.push_back(l); });
    }
    void SetUp() override { Start(); }

    ClientId Hello(const std::string& version = "8", const std::string& nick = "Rider")
    {
        ClientId id = next++;
        service->connect(id);
        Send(id, kv::net::Hello{version, "eu", nick});
        return id;
    }
    void Send(ClientId id, const kv::net::ClientMessage& m)
    {
        auto bytes = kv::net::Encode(m);
        // A failed ASSERT ends this helper but not the test that called it.
        ASSERT_TRUE(bytes);
        service->receive(id, *bytes);
    }
    std::vector<kv::net::ServerMessage>& Sent(ClientId id) { return outbox.sent[id]; }
    template <class T>
    std::vector<T> All(ClientId id)
    {
        std::vector<T> out;
        for (auto& m : outbox.sent[id])
            if (auto* t = std::get_if<T>(&m)) out.push_back(*t);
        return out;
    }
    template <class T>
    const T* Last(ClientId id)
    {
        return outbox.Last<T>(id);
    }
    kv::net::ErrorCode Refusal(ClientId id) { return outbox.Refusal(id); }
    // Goes by the last Joined message, so it still names the room after the client has left it.
    std::string RoomOf(ClientId id)
    {
        auto* j = Last<kv::net::Joined>(id);
        return j ? j->room.name : "";
    }
    ClientId Creates(const std::string& room, kv::net::RoomSpec spec = {2, true, true, {}, {}},
                     const std::string& version = "8", kv::net::LobbyRef lobby = {})
    {
        ClientId id = Hello(version);
        Send(id, kv::net::CreateRoom{room, spec, lobby});
        // The name must come back as asked, so an empty one, which the server replaces, cannot be
        // used here. The creator takes one of the seats.
        EXPECT_EQ(RoomOf(id), room) << kv::net::ErrorText(Refusal(id));
        return id;
    }

    Recorded_outbox outbox;
    std::unique_ptr<kv::server::RoomService> service;
    std::vector<std::string> log;
    double now = 100;
    ClientId next = 1;
};
