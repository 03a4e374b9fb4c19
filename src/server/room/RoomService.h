#pragma once
// The rooms of one server process and everything clients ask of them. It decides membership,
// the master client and ownership, and refuses what a client may not send. It knows nothing
// of sockets: messages come in as bytes per client, replies leave through an Outbox.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "net/Messages.h"
#include "server/directory/RoomDirectory.h"
#include "server/directory/TicketSigner.h"
#include "server/room/Limits.h"
#include "server/room/Outbox.h"
#include "server/room/RateLimit.h"
#include "server/room/ServerRoom.h"

namespace kv::server {

class RoomService {
public:
    using Clock = std::function<double()>;
    using LogLine = std::function<void(const std::string&)>;

    // Its rooms are its own until useDirectory shares them.
    RoomService(Limits limits, std::string region, Outbox& outbox, Clock clock, LogLine log);

    // Shares matchmaking with the other processes of the region, before any client comes:
    // a client matched to a room elsewhere is sent there with a ticket the signer signs,
    // and tickets from the others are checked with it.
    void useDirectory(std::unique_ptr<RoomDirectory> directory, std::unique_ptr<TicketSigner> signer);
    // Every pass of the server loop: keeps the directory alive and lobby lists current.
    void tick();

    // A new connection. False when the process holds all the clients it may: the client is
    // told so and dropped.
    bool connect(ClientId client);
    void receive(ClientId client, std::span<const std::uint8_t> bytes);
    // Gone, by its own disconnect or a timeout: it leaves its room.
    void disconnect(ClientId client);

    std::size_t clientCount() const { return clients_.size(); }
    std::size_t roomCount() const { return rooms_.size(); }
    std::uint64_t refusalCount() const { return refusals_; }
    std::uint64_t redirectCount() const { return redirects_; }
    bool directoryReachable() const { return directory_->reachable(); }
    const ServerRoom* findRoom(const std::string& gameVersion, const std::string& name) const;
    double now() const { return clock_(); }

private:
    struct Client {
        explicit Client(const Limits& l, double now) : rate(l.messagesPerSecond, l.messageBurst, now) {}
        bool greeted = false;
        std::string gameVersion;
        std::string nick;
        ServerRoom* room = nullptr;
        std::int32_t actor = 0;
        RateLimit rate;
        double lastComplaint = -1e9;
        bool inLobby = false;  // hears the room list of `lobby`
        net::LobbyRef lobby;
    };

    void handle(ClientId id, Client& c, net::ClientMessage& m);
    void on(ClientId id, Client& c, net::Hello& m);
    void on(ClientId id, Client& c, net::SetNick& m);
    void on(ClientId id, Client& c, net::JoinRandom& m);
    void on(ClientId id, Client& c, net::CreateRoom& m);
    void on(ClientId id, Client& c, net::JoinRoom& m);
    void on(ClientId id, Client& c, net::JoinOrCreate& m);
    void on(ClientId id, Client& c, net::LeaveRoom& m);
    void on(ClientId id, Client& c, net::SetRoom& m);
    void on(ClientId id, Client& c, net::SetScene& m);
    void on(ClientId id, Client& c, net::RaiseEvent& m);
    void on(ClientId id, Client& c, net::Instantiate& m);
    void on(ClientId id, Client& c, net::Pose& m);
    void on(ClientId id, Client& c, net::TimeRequest& m);
    void on(ClientId id, Client& c, net::JoinLobby& m);
    void on(ClientId id, Client& c, net::JoinWithTicket& m);

    net::ErrorCode checkSpec(net::RoomSpec& spec, const std::string& name) const;
    // The whole set a room would hold.
    net::ErrorCode checkProperties(const net::Properties& props, const std::vector<std::string>& lobbyKeys) const;
    void create(ClientId id, Client& c, std::string name, net::RoomSpec spec, net::LobbyRef lobby);
    // Carries out what the directory decided for a join: a refusal, a seat here or a redirect.
    void settle(ClientId id, Client& c, std::uint8_t request, const Placement& p);
    RoomRecord recordOf(const std::string& gameVersion, const std::string& name, const net::RoomSpec& spec,
                        const net::LobbyRef& lobby) const;
    void join(ClientId id, Client& c, ServerRoom& room, bool created);
    void leave(ClientId id, Client& c, const char* how);
    std::string freshName();
    net::RoomList roomList(const std::string& gameVersion, const net::LobbyRef& lobby) const;
    // Tells the lobby's listeners what became of one of its rooms.
    void lobbyChanged(const std::string& gameVersion, const net::LobbyRef& lobby);
    // Sends each lobby listened to where its list differs from the one sent last.
    void refreshLobbies();
    // The room's clients but one, in a buffer kept between calls: poses are sent often.
    std::span<const ClientId> recipients(const ServerRoom& room, ClientId except);

    void send(ClientId to, const net::ServerMessage& m, net::Delivery d = net::Delivery::Reliable);
    void send(std::span<const ClientId> to, const net::ServerMessage& m, net::Delivery d = net::Delivery::Reliable);
    void refuse(ClientId to, std::uint8_t request, net::ErrorCode code);
    // At most one complaint a second per client, so a flood cannot flood the log or the link.
    bool mayComplain(Client& c);

    Limits limits_;
    std::string region_;
    Outbox& outbox_;
    Clock clock_;
    LogLine log_;
    std::unordered_map<ClientId, Client> clients_;
    std::unordered_map<std::string, std::unique_ptr<ServerRoom>> rooms_;
    std::unique_ptr<RoomDirectory> directory_;
    std::unique_ptr<TicketSigner> signer_;
    std::map<std::string, net::Bytes> sentLists_;  // by lobby, what refreshLobbies sent last
    std::vector<ClientId> scratch_;
    std::unordered_set<ClientId> lobbyListeners_;
    std::uint64_t refusals_ = 0;
    std::uint64_t redirects_ = 0;  // clients sent to another process for their room
};

// No control characters, at most `limit` bytes.
bool AcceptableName(const std::string& name, std::size_t limit);

}  // namespace kv::server
