// One region as three korvane-server processes behind one Redis, with room clients of this
// process pumped in one loop: matchmaking across them, a killed process, a lost Redis.
#include <fcntl.h>
#include <httplib.h>

#include <fstream>
#include <map>
#include <set>

#include "sdk/multiplayer/Room_link.h"
#include "server/Server_process.h"
#include "support/Redis_instance.h"

using namespace kv::sdk;

namespace {

const std::string Secret = "the region's secret, for tests only";
constexpr double Ttl = 3.0;  // the processes' time to live in the directory
constexpr double Beat = 1.0;

}  // namespace

// Starts a Redis and three servers that share it and one secret file. `processes`, `ports` and
// `metricsPorts` run in parallel, so one index names the same server in each. Clients come from
// Room_link and are dealt round the servers by number.
class Region_of_three : public Room_link {
protected:
    void SetUp() override
    {
        Room_link::SetUp();
        std::string why_not;
        redis = korvane_test::Redis_instance::Start(why_not);
        // The skip returns from here and the test body does not run, but TearDown still does. It
        // then finds no processes and an empty `secretFile`, which is why it checks the path
        // before removing it.
        if (!redis) GTEST_SKIP() << why_not;
        // The process id keeps test runs going on side by side from sharing a file.
        secretFile = std::filesystem::temp_directory_path() / ("korvane_secret_" + std::to_string(getpid()));
        // The unnamed stream closes at the end of this statement, so the secret is on disk before
        // the first server is started to read it.
        std::ofstream(secretFile) << Secret << "\n";
        for (int i = 0; i < 3; ++i) {
            processes.push_back(std::make_unique<Server_process>(Args()));
            ports.push_back(processes.back()->Port());
            ASSERT_NE(ports.back(), 0) << "korvane-server did not start: " << Output(*processes.back());
            metricsPorts.push_back(processes.back()->Port(5, "metrics on http://"));
        }
    }
    void TearDown() override
    {
        // The logs are read while the process objects still exist; clearing the list first would
        // leave nothing to search. This makes every test of the fixture also a check that the
        // secret stays out of the output.
        for (auto& p : processes)
            for (auto& line : p->Read()) EXPECT_EQ(line.find(Secret), std::string::npos) << "the secret was logged";
        Room_link::TearDown();
        processes.clear();
        if (!secretFile.empty()) std::filesystem::remove(secretFile);
    }
    std::vector<std::string> Args(const std::string& url = "")
    {
        // Port 0 lets the system choose, so three servers can start with the same arguments; the
        // ports they got are read back from them afterwards.
        return {"--listen", "127.0.0.1:0", "--region", "eu", "--directory", url.empty() ? redis->Url() : url,
                "--ticket-secret-file", secretFile.string(), "--metrics-listen", "127.0.0.1:0"};
    }
    // One figure of a process's /metrics; -1 when it cannot be read.
    double Figure(std::size_t process, const std::string& name)
    {
        httplib::Client http("127.0.0.1", metricsPorts.at(process));
        auto answer = http.Get("/metrics");
        if (!answer) return -1;
        // The newline before and the space after make the whole name match, so a longer name that
        // starts or ends the same is not taken for it. The number begins after the name and those
        // two characters, hence size + 2, and stod stops where the number ends.
        auto at = answer->body.find("\n" + name + " ");
        return at == std::string::npos ? -1 : std::stod(answer->body.substr(at + name.size() + 2));
    }
    static std::string Output(Server_process& p)
    {
        std::string all;
        for (auto& line : p.Read()) all += line + "\n";
        return all;
    }
    // A rider of process `i`, connecting; a dead server shows within two seconds.
    Client& Rider(int i, const std::string& nick = "Rider")
    {
        // Riders go round the servers: with three ports, rider 4 gets ports[1].
        Client& c = NewClient(nick, ports[static_cast<std::size_t>(i) % ports.size()]);
        // Set before connecting, so that the connection is made with the short timeout.
        c->Settings().ServerTimeoutSeconds = 2;
        c->ConnectUsingSettings();
        return c;
    }
    bool AllConnected(const std::vector<Client*>& riders, double seconds)
    {
        return Until([&] { return std::all_of(riders.begin(), riders.end(), [](Client* c) { return (*c)->IsConnected(); }); },
                     seconds);
    }
    // The rooms the directory holds, without their properties and held seats.
    std::size_t RoomsInRedis()
    {
        std::size_t n = 0;
        // Only keys with exactly two newlines count as rooms. The comparison binds tighter than
        // +=, so each key adds 1 or 0.
        for (auto& key : redis->Keys("kv:room:*")) n += std::count(key.begin(), key.end(), '\n') == 2;
        return n;
    }
    // Counted from the log lines of all three servers, as a second source beside their metrics.
    std::size_t Redirects()
    {
        std::size_t n = 0;
        for (auto& p : processes)
            for (auto& line : p->Read()) n += line.find(" sent to 127.0.0.1:") != std::string::npos;
        return n;
    }
    static RoomOptions Duel(bool visible = true)
    {
        RoomOptions o;
        o.MaxPlayers = 2;
        o.IsVisible = visible;
        // The map code is also named for the lobby, since the random joins below ask for rooms by
        // it.
        o.CustomRoomProperties = {{"Map_code", std::int32_t{5}}};
        o.CustomRoomPropertiesForLobby = {"Map_code"};
        return o;
    }

    std::unique_ptr<korvane_test::Redis_instance> redis;
    std::filesystem::path secretFile;
    std::vector<std::unique_ptr<Server_process>> processes;
    std::vector<std::uint16_t> ports;
    std::vector<std::uint16_t> metricsPorts;
};

TEST_F(Region_of_three, TwoHundredClientsMatchedAtOnceFillTwoPlayerRoomsAndNoMore)
{
    std::vector<Client*> hosts, guests;
    // Even numbers are hosts and odd ones guests, 100 of each. As two and three share no factor,
    // every server gets both kinds.
    for (int i = 0; i < 200; ++i) (i % 2 ? guests : hosts).push_back(&Rider(i, "Rider " + std::to_string(i)));
    std::vector<Client*> everyone(hosts);
    everyone.insert(everyone.end(), guests.begin(), guests.end());
    ASSERT_TRUE(AllConnected(everyone, 10));

    // Every host makes a room and every guest asks for a random one, in the same moment;
    // a guest that finds none yet asks again a little later.
    for (Client* h : hosts) (*h)->CreateRoom("", Duel());
    // A guest not yet in the map reads as 0, so its first try is made at once. The time moves on
    // only when the request was accepted for sending; otherwise the guest tries again on the next
    // pass.
    std::map<Client*, double> nextTry;
    int most = 0;
    bool settled = Until([&] {
        double now = SteadySeconds();
        for (Client* g : guests)
            if (!(*g)->InRoom() && now >= nextTry[g] && (*g)->JoinRandomRoom({{"Map_code", std::int32_t{5}}}, 2))
                nextTry[g] = now + 0.05;
        bool all = true;
        for (Client* c : everyone) {
            int players = (*c)->InRoom() ? (*c)->CurrentRoom()->PlayerCount() : 0;
            // Taken on every pass and not just at the end, so a room that held three for a moment
            // would still show if a pass saw it.
            most = std::max(most, players);
            all = all && players == 2;
        }
        return all;
    }, 20);
    EXPECT_LE(most, 2) << "a room held more than two";
    ASSERT_TRUE(settled) << "not every client ended in a full two-player room";

    std::map<std::string, int> inRoom;
    for (Client* c : everyone) ++inRoom[(*c)->CurrentRoom()->Name()];
    // 200 clients in pairs make 100 rooms; the loop after it rules out a mix such as one room of
    // three and one of one.
    EXPECT_EQ(inRoom.size(), 100u);
    for (auto& [name, n] : inRoom) EXPECT_EQ(n, 2) << name;
    // A guest may ask before there is a free room, so that one failure is expected; any other code
    // fails the test.
    for (Client* c : everyone)
        for (ErrorCode code : c->heard->failures) EXPECT_EQ(code, ErrorCode::NoMatchFound) << ErrorText(code);
    // Hosts and guests are dealt round the three processes; how many pairs meet across two
    // depends on which process got ahead, but each such pair came by a redirect.
    std::size_t across = 0;
    std::map<std::string, std::set<std::uint16_t>> processesOf;
    // The settings keep the port a client was dealt at the start, even after a redirect. A room
    // whose two players have different ports there was therefore filled across two servers.
    for (std::size_t i = 0; i < everyone.size(); ++i)
        processesOf[(*everyone[i])->CurrentRoom()->Name()].insert(everyone[i]->client->Settings().Regions[0].Port);
    // Here `ports` is one room's set and hides the fixture's list of the same name.
    for (auto& [name, ports] : processesOf) across += ports.size() == 2;
    EXPECT_EQ(Redirects(), across);
    EXPECT_GT(across, 0u);
    // The figures follow the redirects with a delay, so the sum is polled instead of read once.
    ASSERT_TRUE(Until([&] { return Figure(0, "korvane_redirects_total") + Figure(1, "korvane_redirects_total") +
                                       Figure(2, "korvane_redirects_total") == static_cast<double>(across); }, 3))
        << "the processes count their redirects for the operators";
    EXPECT_EQ(RoomsInRedis(), 100u);
}

TEST_F(Region_of_three, OneNameAskedAtOnceFromTwoProcessesIsOneRoom)
{
    TypedLobby lobby{"Custom_room_lobby", LobbyType::SqlLobby};
    for (int round = 0; round < 10; ++round) {
        const std::string name = "duel " + std::to_string(round);
        // Neighbouring numbers always fall on different servers: round 2 puts Ann on ports[2] and
        // Bo, as rider 3, on ports[0].
        Client& ann = Rider(round, "Ann");
        Client& bo = Rider(round + 1, "Bo");
        ASSERT_TRUE(AllConnected({&ann, &bo}, 5));
        // Nothing waits between these two calls, so neither client has seen an answer before the
        // other asks. Waiting for Ann first would turn the race into a plain join.
        ann->JoinOrCreateRoom(name, Duel(false), lobby);
        bo->JoinOrCreateRoom(name, Duel(false), lobby);
        ASSERT_TRUE(Until([&] { return ann->InRoom() && bo->InRoom() && ann->CurrentRoom()->PlayerCount() == 2; }, 5))
            << name << ": " << ann.heard->calls.size() << " and " << bo.heard->calls.size() << " callbacks";
        EXPECT_EQ(bo->CurrentRoom()->Name(), name);
        // Both ended in the room, but just one of them may have been told that it created it.
        EXPECT_EQ(ann.heard->has("created") + bo.heard->has("created"), 1) << name << " was made once";
    }
    // The clients of earlier rounds stay in their rooms, so all ten are still listed.
    EXPECT_EQ(RoomsInRedis(), 10u);
}

TEST_F(Region_of_three, AKilledProcessLeavesTheDirectoryWithinItsTimeToLiveAndTheOthersServeOn)
{
    std::vector<Client*> hosts;
    // Hosts 0 to 5 land on servers 0, 1, 2, 0, 1, 2, so server 0 holds rooms 0 and 3, and the
    // watcher, rider 1, is on a server that lives on.
    for (int i = 0; i < 6; ++i) hosts.push_back(&Rider(i, "Host " + std::to_string(i)));
    ASSERT_TRUE(AllConnected(hosts, 5));
    for (int i = 0; i < 6; ++i) (*hosts[i])->CreateRoom("room " + std::to_string(i), Duel());
    Client& watcher = Rider(1, "Watcher");
    ASSERT_TRUE(Until([&] {
        return std::all_of(hosts.begin(), hosts.end(), [](Client* c) { return (*c)->InRoom(); }) && watcher->IsConnected();
    }, 5));
    watcher->JoinLobby();
    ASSERT_TRUE(Until([&] { return watcher->RoomList().size() == 6; }, 3)) << "the lobby lists the rooms of all three";

    // SIGKILL cannot be caught, so the server has no chance to take its rooms out of the
    // directory; they can only go by running out.
    processes[0]->Signal(SIGKILL);
    const double killed = SteadySeconds();
    // The limit is 3 + 1 + 1 = 5 seconds: the time to live, one beat, and a second to spare.
    ASSERT_TRUE(Until([&] { return watcher->RoomList().size() == 4; }, Ttl + Beat + 1)) << "rooms 0 and 3 never left";
    const double listed = SteadySeconds() - killed;
    EXPECT_LE(listed, Ttl + Beat + 1) << "gone from the lobby within the time to live and one refresh";
    for (auto& room : watcher->RoomList()) EXPECT_NE(room.Name, "room 0");
    ASSERT_TRUE(Until([&] { return RoomsInRedis() == 4; }, Beat + 1)) << "swept from Redis by the next beat";
    // Measured from the kill again, so the two waits above may not use up their limits one after
    // the other.
    EXPECT_LE(SteadySeconds() - killed, Ttl + Beat + 1);

    // Its clients hear it; the others' rooms stay as they were.
    ASSERT_TRUE(Until([&] { return hosts[0]->heard->has("disconnected") && hosts[3]->heard->has("disconnected"); }, 3));
    // These are the hosts on servers 1 and 2.
    for (int i : {1, 2, 4, 5}) EXPECT_TRUE((*hosts[i])->InRoom()) << i;

    // The others go on matching: a room of the dead is gone, the living ones are found.
    Client& late = Rider(2, "Late");
    ASSERT_TRUE(AllConnected({&late}, 3));
    late->JoinRoom("room 0");
    ASSERT_TRUE(Until([&] { return late.heard->has("join failed"); }, 3));
    EXPECT_EQ(late.heard->failures.back(), ErrorCode::RoomMissing);
    late->JoinRandomRoom({{"Map_code", std::int32_t{5}}}, 2);
    ASSERT_TRUE(Until([&] { return late->InRoom(); }, 3)) << ErrorText(late.heard->failures.back());
    // Each remaining room held just its host, so joining one makes two.
    EXPECT_EQ(late->CurrentRoom()->PlayerCount(), 2);
}

TEST_F(Region_of_three, ALostRedisIsRetriedWhileRoomsRunAndTheyAreListedAgainOnceItIsBack)
{
    // One client on each server: the room lives on Ann's, Bo comes from the second, and Cy stays
    // on the third to try matchmaking there during the outage.
    Client& ann = Rider(0, "Ann");
    Client& bo = Rider(1, "Bo");
    Client& cy = Rider(2, "Cy");
    ASSERT_TRUE(AllConnected({&ann, &bo, &cy}, 5));
    ann->CreateRoom("kept", Duel());
    ASSERT_TRUE(Until([&] { return ann->InRoom(); }, 3));
    bo->JoinRoom("kept");
    ASSERT_TRUE(Until([&] { return bo->InRoom() && ann->CurrentRoom()->PlayerCount() == 2; }, 5));

    EXPECT_EQ(Figure(0, "korvane_directory_up"), 1);
    redis->Stop();
    ASSERT_TRUE(Until([&] { return processes[0]->Logged("room directory lost"); }, Beat + 2));
    ASSERT_TRUE(Until([&] { return Figure(0, "korvane_directory_up") == 0; }, Beat + 1)) << "shown to the operators";
    // The race goes on without the directory; new matchmaking waits for it.
    bo->RaiseEvent(2, {61.25f});
    ASSERT_TRUE(Until([&] { return !ann.heard->events.empty(); }, 3));
    cy->JoinRoom("kept");
    ASSERT_TRUE(Until([&] { return cy.heard->has("join failed"); }, 3));
    EXPECT_EQ(cy.heard->failures.back(), ErrorCode::DirectoryUnavailable);

    // Keeps the clients running while the outage lasts long enough for a failed retry to be
    // logged.
    For(1.5);
    EXPECT_TRUE(processes[0]->Logged("room directory still unreachable")) << Output(*processes[0]);
    // The servers were given the address once, at their start, so Redis has to come back under the
    // same one.
    ASSERT_TRUE(redis->Launch());
    ASSERT_TRUE(Until([&] { return processes[0]->Logged("room directory back; 1 room(s) published again"); }, 10));
    // Cy's request goes through the third server, which finds the directory again on its own time.
    // Asking before that could bring the outage error once more instead of the full room.
    ASSERT_TRUE(Until([&] { return processes[2]->Logged("room directory back"); }, 10));
    // Published again with its seats: full to a third, who is told so.
    cy->JoinRoom("kept");
    // The first failure is the one from the outage, so the wait is for a second one; checking only
    // that there is a failure would pass at once.
    ASSERT_TRUE(Until([&] { return cy.heard->failures.size() == 2; }, 3));
    EXPECT_EQ(cy.heard->failures.back(), ErrorCode::RoomFull);
    EXPECT_TRUE(ann->InRoom() && bo->InRoom());
    EXPECT_TRUE(Until([&] { return Figure(0, "korvane_directory_up") == 1; }, Beat + 1));
}

TEST_F(Region_of_three, ADirectoryThatCannotBeReachedAtStartEndsTheProcessWithExitCode1)
{
    // The fixture's Redis is running, but this server is pointed at a port where nothing is
    // expected to answer.
    Server_process unreachable(Args("redis://127.0.0.1:1"));
    EXPECT_EQ(unreachable.Wait(5), 1);
    EXPECT_TRUE(unreachable.Logged("cannot reach the room directory at redis://127.0.0.1:1")) << Output(unreachable);

    // Good arguments with only the value after the secret flag replaced, so the file is the one
    // thing wrong. That ends with code 2, apart from the 1 of an unreachable directory.
    auto args = Args();
    *(std::find(args.begin(), args.end(), "--ticket-secret-file") + 1) = "/nonexistent/secret";
    Server_process secretless(args);
    EXPECT_EQ(secretless.Wait(5), 2);
    EXPECT_TRUE(secretless.Logged("cannot read the ticket secret file /nonexistent/secret")) << Output(secretless);
}
