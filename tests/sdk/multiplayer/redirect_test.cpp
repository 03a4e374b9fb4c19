// A room matched on another process that cannot seat the client: the game hears the failure
// of the request it made, and stays connected where it was.
#include "sdk/multiplayer/Room_link.h"
#include "server/directory/LocalDirectory.h"

using namespace kv::sdk;

namespace {

// Every room joined by name is said to be held at one address, with a seat there.
class Held_elsewhere : public kv::server::LocalDirectory {
public:
    explicit Held_elsewhere(std::uint16_t port) : port_(port) {}
    kv::server::Placement join(const std::string&, const std::string& name) override
    {
        kv::server::Placement p;
        p.room = name;
        p.elsewhere = true;
        p.host = "127.0.0.1";
        p.port = port_;
        p.seat = 1;
        p.expiresMs = kv::server::UnixMilliseconds() + 10000;
        return p;
    }

private:
    std::uint16_t port_;
};

}  // namespace

using Redirect = Room_link;

TEST_F(Redirect, ARedirectThatCannotSeatTheClientFailsItsRequestAndKeepsTheConnection)
{
    auto& other = Server("eu");  // its rooms its own: no ticket is good there
    struct Case {
        const char* what;
        std::uint16_t port;
        ErrorCode code;
    } cases[] = {
        {"the room's process refuses the ticket", other.port(), ErrorCode::TicketRefused},
        {"nothing answers at the address", 1, ErrorCode::RoomUnreachable},
    };
    for (auto& c : cases) {
        auto& home = Server("eu");
        home.rooms().useDirectory(std::make_unique<Held_elsewhere>(c.port),
                                  std::make_unique<kv::server::TicketSigner>("a region's secret, for tests only"));
        auto& ann = NewClient("Ann", home.port());
        ann->Settings().ConnectTimeoutSeconds = 1;
        ann->ConnectUsingSettings();
        ASSERT_TRUE(Until([&] { return ann->IsConnected(); }, 3)) << c.what;
        ann->JoinRoom("duel");
        ASSERT_TRUE(Until([&] { return ann.heard->has("join failed"); }, 3)) << c.what;
        EXPECT_EQ(ann.heard->failures.back(), c.code) << c.what;
        EXPECT_FALSE(ann->InRoom()) << c.what;
        // Still at home, and free to ask again.
        ann->CreateRoom("mine");
        ASSERT_TRUE(Until([&] { return ann->InRoom(); }, 3)) << c.what;
        EXPECT_FALSE(ann.heard->has("disconnected")) << c.what;
        EXPECT_EQ(home.rooms().roomCount(), 1u) << c.what;
    }
}
