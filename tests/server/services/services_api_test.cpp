/*
 * Drives the services' HTTP API from outside, running each case on each back end: accounts and
 * sign-ins, reported times, refused input, the request limit and many clients at once. The fixture
 * picks the back end, lets the harness prepare it and starts a server with limits out of reach.
 * Tests then send requests with Call and Report, and some look past the API at the stored bytes or
 * row counts. A test that needs other options calls Start again before it makes any players.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <mutex>
#include <thread>

#include "server/services/Services_harness.h"

using namespace services_test;
using nlohmann::json;

namespace {

class Api : public Services_harness, public testing::WithParamInterface<Back_end> {
protected:
    void SetUp() override
    {
        // Set before the harness's SetUp, which prepares the back end chosen here. A skip inside
        // that call returns only from that call, so IsSkipped has to be asked before a server is
        // started.
        back_end = GetParam();
        Services_harness::SetUp();
        if (!IsSkipped()) Start(Unlimited());
    }
    // Every client here shares the loopback address; the flood test sets its own limit.
    static services::Services_options Unlimited()
    {
        // The limit stays on but out of reach: a million requests a second, and as many in one
        // burst.
        services::Services_options options;
        options.requests_per_second = 1e6;
        options.request_burst = 1e6;
        return options;
    }
};

}  // namespace

TEST_P(Api, ADeviceGetsAnAccountSignsInAgainWithItsKeyAndSignsOut)
{
    const Signed_in_player player = New_player();
    EXPECT_EQ(player.player_id.size(), 16u);
    std::string tag = player.player_id.substr(0, 4);
    // The cast matters because toupper is undefined for negative char values. An id beginning 3fa9
    // would give the name "Rider 3FA9".
    for (char& ch : tag) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(player.name, "Rider " + tag) << "a first name until the player picks one";
    EXPECT_EQ(player.token.size(), 64u) << "256 bits";
    EXPECT_NE(player.token, player.device_key);
    EXPECT_EQ(Call("GET", "/api/me", "", player.token).body["player_id"], player.player_id);

    // The database holds hashes only: neither secret is in it.
    Stop();
    // Read while the server is stopped. Finding the player id first shows that these bytes do hold
    // the account, which gives the two searches for secrets their meaning.
    const std::string bytes = Stored_bytes();
    EXPECT_NE(bytes.find(player.player_id), std::string::npos);
    EXPECT_EQ(bytes.find(player.token), std::string::npos);
    EXPECT_EQ(bytes.find(player.device_key), std::string::npos);
    Start();

    Answer again = Call("POST", "/api/sessions", json{{"player_id", player.player_id}, {"device_key", player.device_key}}.dump());
    ASSERT_EQ(again.status, 201) << again.body;
    const std::string second = again.body["token"];
    EXPECT_NE(second, player.token);
    EXPECT_EQ(again.body["name"], player.name);

    EXPECT_EQ(Call("DELETE", "/api/sessions", "", second).status, 204);
    EXPECT_EQ(Call("GET", "/api/me", "", second).status, 401) << "signed out";
    // This token was issued before the stop and start above, so sign-ins also outlast a restart.
    // Each sign-in has its own token, and deleting one ends only that one.
    EXPECT_EQ(Call("GET", "/api/me", "", player.token).status, 200) << "the other sign-in is untouched";

    const Signed_in_player named = New_player("Ana-Maria 2.0");
    EXPECT_EQ(named.name, "Ana-Maria 2.0");
}

TEST_P(Api, AReportedTimeIsReadBackWithItsRankAndNeighboursAndOnlyABetterOneReplacesIt)
{
    const Signed_in_player a = New_player("Ada"), b = New_player("Bo"), c = New_player("Cy");
    // The rows build on each other. Ada's 99000 is slower than her 95000, so 95000 stays and she
    // ranks second behind Bo's 90000. Cy's 91000 then lands between them, and Ada's 85000 takes
    // the lead, leaving Ada, Bo, Cy.
    struct Case { const Signed_in_player* who; std::int64_t score; bool improved; std::int64_t best, rank; } cases[] = {
        {&a, 95000, true, 95000, 1},
        {&b, 90000, true, 90000, 1},
        {&a, 99000, false, 95000, 2},
        {&c, 91000, true, 91000, 2},
        {&a, 85000, true, 85000, 1},
    };
    for (const auto& step : cases) {
        SCOPED_TRACE(step.score);
        Answer answer = Report(*step.who, "track_a", step.score);
        ASSERT_EQ(answer.status, 200) << answer.body;
        EXPECT_EQ(answer.body["improved"], step.improved);
        EXPECT_EQ(answer.body["best"], step.best);
        EXPECT_EQ(answer.body["rank"], step.rank);
    }
    // Cy is third, so limit=2 leaves Cy off the page; "player" still gives the rank. around=1 asks
    // for one neighbour on each side, and as the last on the board Cy gets only Bo and the own
    // entry.
    Answer page = Call("GET", "/api/leaderboards/track_a?limit=2&player=" + c.player_id + "&around=1");
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.body["track"], "Alpha");
    EXPECT_EQ(page.body["total"], 3);
    ASSERT_EQ(page.body["entries"].size(), 2u);
    EXPECT_EQ(page.body["entries"][0],
              (json{{"rank", 1}, {"player_id", a.player_id}, {"name", "Ada"}, {"score", 85000}, {"has_ghost", false}}));
    EXPECT_EQ(page.body["entries"][1]["name"], "Bo");
    EXPECT_EQ(page.body["player"]["rank"], 3);
    ASSERT_EQ(page.body["around"].size(), 2u) << "Bo above, nobody below";
    EXPECT_EQ(page.body["around"][0]["name"], "Bo");

    // Ada's times on track_a must not show on another board.
    Answer other = Call("GET", "/api/leaderboards/track_b?player=" + a.player_id);
    EXPECT_EQ(other.body["entries"].size(), 0u);
    EXPECT_TRUE(other.body["player"].is_null());
    Answer list = Call("GET", "/api/leaderboards");
    // The total is 3 after five reports: it counts players with a time, not reports.
    EXPECT_EQ(list.body["leaderboards"][0], (json{{"id", "track_a"}, {"track", "Alpha"}, {"minimum_time_ms", 40000}, {"total", 3}}));
}

TEST_P(Api, BadInputIsRefusedWithItsStatusStoresNothingAndTheServerKeepsServing)
{
    const Signed_in_player me = New_player("Me"), other = New_player("Other");
    const Signed_in_player stale = New_player("Stale");
    // The LL makes the whole product 64-bit: 31 days are 2,678,400,000 ms, more than a 32-bit int
    // can hold.
    now_ms += 31LL * 24 * 3600 * 1000;  // the earlier sign-ins have all expired
    // The device key outlives the sign-in, so it still buys a new token after the jump. The stale
    // player gets none, and keeps an expired token for the table below.
    Answer fresh = Call("POST", "/api/sessions", json{{"player_id", me.player_id}, {"device_key", me.device_key}}.dump());
    ASSERT_EQ(fresh.status, 201);
    const std::string token = fresh.body["token"];
    // As long as a real token but never issued, so it is refused by lookup and not for its shape.
    // It doubles as a wrong device key.
    const std::string forged(64, 'a');
    const std::string scores = "/api/leaderboards/track_a/scores";
    // The json parameter lets a case write its body as nested braces: pairs that begin with a
    // string become an object.
    auto report = [&](const json& body) { return body.dump(); };

    // Wrong shapes or types get 400, well-formed times out of range 422. The edges are tight:
    // 39999 is one under the track's minimum of 40000, and 3600001 one over an hour.
    // 18446744073709551615 is 2^64 - 1, which fits an unsigned 64-bit number but not a signed one.
    // The expired token goes with its own player's id, so only its age can refuse it, while
    // another player's id with a good token gives 403.
    struct Case { const char* what; const char* method; std::string path, body, token; int status; } cases[] = {
        {"malformed JSON", "POST", scores, R"({"player_id": ")", token, 400},
        {"not an object", "POST", scores, "[1, 2, 3]", token, 400},
        {"empty body", "POST", scores, "", token, 400},
        {"huge body", "POST", scores, std::string(1 << 20, ' '), token, 413},
        {"a body only a report may carry", "POST", "/api/accounts", report({{"name", std::string(5000, 'n')}}), "", 413},
        {"score as text", "POST", scores, report({{"player_id", me.player_id}, {"score", "90000"}}), token, 400},
        {"score with a fraction", "POST", scores, report({{"player_id", me.player_id}, {"score", 90000.5}}), token, 400},
        {"score over 64 bits", "POST", scores, R"({"player_id": ")" + me.player_id + R"(", "score": 18446744073709551615})", token, 400},
        {"player id as number", "POST", scores, report({{"player_id", 7}, {"score", 90000}}), token, 400},
        {"score missing", "POST", scores, report({{"player_id", me.player_id}}), token, 400},
        {"negative time", "POST", scores, report({{"player_id", me.player_id}, {"score", -1}}), token, 422},
        {"faster than possible", "POST", scores, report({{"player_id", me.player_id}, {"score", 39999}}), token, 422},
        {"over an hour", "POST", scores, report({{"player_id", me.player_id}, {"score", 3600001}}), token, 422},
        {"unknown track", "POST", "/api/leaderboards/track_z/scores", report({{"player_id", me.player_id}, {"score", 90000}}), token, 404},
        {"SQL in the track", "POST", "/api/leaderboards/track_a'%20OR%20'1'='1/scores", report({{"player_id", me.player_id}, {"score", 90000}}), token, 404},
        {"no token", "POST", scores, report({{"player_id", me.player_id}, {"score", 90000}}), "", 401},
        {"forged token", "POST", scores, report({{"player_id", me.player_id}, {"score", 90000}}), forged, 401},
        {"token of another shape", "POST", scores, report({{"player_id", me.player_id}, {"score", 90000}}), "' OR 1=1 --", 401},
        {"expired token", "POST", scores, report({{"player_id", stale.player_id}, {"score", 90000}}), stale.token, 401},
        {"another player's id", "POST", scores, report({{"player_id", other.player_id}, {"score", 90000}}), token, 403},
        {"SQL in a name", "POST", "/api/accounts", report({{"name", "x'); DROP TABLE best_times;--"}}), "", 400},
        {"markup in a name", "POST", "/api/accounts", report({{"name", "<script>"}}), "", 400},
        {"name too long", "POST", "/api/accounts", report({{"name", std::string(21, 'n')}}), "", 400},
        {"name as a list", "POST", "/api/accounts", report({{"name", json::array({"a"})}}), "", 400},
        {"wrong device key", "POST", "/api/sessions", report({{"player_id", me.player_id}, {"device_key", forged}}), "", 401},
        {"device key of another player", "POST", "/api/sessions", report({{"player_id", other.player_id}, {"device_key", me.device_key}}), "", 401},
        {"bad page size", "GET", "/api/leaderboards/track_a?limit=lots", "", "", 400},
        {"page size too big", "GET", "/api/leaderboards/track_a?limit=100000", "", "", 400},
        {"unknown address", "GET", "/api/nothing", "", "", 404},
        {"the log of no entry", "GET", "/api/leaderboards/track_a/entries/" + me.player_id + "/log", "", "", 404},
        {"the ghost of no entry", "GET", "/api/leaderboards/track_a/entries/nobody/ghost", "", "", 404},
        {"a ghost of no board", "GET", "/api/leaderboards/track_z/entries/" + me.player_id + "/ghost", "", "", 404},
    };
    // Counted after the three sign-ups and compared after every case, so a row stored by mistake
    // is reported under the case that stored it.
    const long long accounts = Rows("accounts");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Answer answer = Call(c.method, c.path, c.body, c.token);
        EXPECT_EQ(answer.status, c.status) << answer.body;
        // is_object comes first because looking up a key in a JSON text or array throws.
        EXPECT_TRUE(answer.body.is_object() && answer.body["error"].is_string()) << "a message says why: " << answer.body;
        EXPECT_EQ(Rows("best_times"), 0) << "nothing stored";
        EXPECT_EQ(Rows("accounts"), accounts);
        EXPECT_EQ(Call("GET", "/api/leaderboards").status, 200) << "still serving";
    }
    // The lower limit is inclusive. This also shows that the token was good all along, so the 400s
    // and 422s above came from the bodies.
    EXPECT_EQ(Report(Signed_in_player{me.player_id, "", "", token}, "track_a", 40000).status, 200)
        << "the fastest possible time itself is fine";
}

TEST_P(Api, AClientThatFloodsIsSlowedDown)
{
    services::Services_options options;
    options.requests_per_second = 1;
    options.request_burst = 5;
    // Takes the place of the server SetUp started, whose limits these eight requests would never
    // reach.
    Start(options);
    std::vector<int> statuses;
    for (int i = 0; i < 8; ++i) statuses.push_back(Call("GET", "/api/leaderboards").status);
    // Eight calls back to back against a burst of 5: five are answered with 200, and the last one
    // gets 429.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), 5) << "the burst, give or take nothing";
    EXPECT_EQ(statuses.back(), 429);
}

TEST_P(Api, ManyClientsReportingAtOnceAreAllStoredWithConsistentRanks)
{
    services::Services_options options = Unlimited();
    // Fewer threads than the 50 clients, so requests compete for them.
    options.threads = 16;
    Start(options);
    constexpr int Clients = 50, Reports_each = 20;
    std::vector<Signed_in_player> players;
    // The number in the name is the player's index, which the check of the page reads back. All
    // accounts exist before the first thread starts.
    for (int i = 0; i < Clients; ++i) players.push_back(New_player("Load " + std::to_string(i)));

    // Each thread writes only its own element of best_sent and accepted, so these need no lock.
    // The list of refusals is shared and has a mutex. The main thread reads all three only after
    // the joins.
    std::vector<std::int64_t> best_sent(Clients, INT64_MAX);
    std::vector<int> accepted(Clients, 0);
    std::mutex refusals_mutex;
    std::vector<std::string> refusals;
    std::vector<std::thread> threads;
    for (int i = 0; i < Clients; ++i)
        threads.emplace_back([&, i] {
            // Seeded with the client's index, so each client sends the same scores on every run.
            std::mt19937 random(static_cast<unsigned>(i));
            for (int r = 0; r < Reports_each; ++r) {
                // From 40000 to 239999: never under the track's minimum nor over an hour, so no
                // report may be refused for its value.
                const std::int64_t score = 40000 + random() % 200000;
                const Answer answer = Report(players[i], "track_a", score);
                if (answer.status != 200) {
                    std::lock_guard lock(refusals_mutex);
                    refusals.push_back(std::to_string(answer.status) + " " + answer.body.dump());
                    continue;
                }
                ++accepted[i];
                // Only accepted reports count here; a refused one has already gone on to the next
                // round.
                best_sent[i] = std::min(best_sent[i], score);
            }
        });
    for (auto& t : threads) t.join();

    int total_accepted = 0;
    for (int n : accepted) total_accepted += n;
    EXPECT_EQ(total_accepted, Clients * Reports_each) << testing::PrintToString(refusals);
    // A limit above the number of clients puts the whole board on one page.
    Answer page = Call("GET", "/api/leaderboards/track_a?limit=100");
    ASSERT_EQ(page.body["entries"].size(), static_cast<size_t>(Clients));
    std::int64_t previous = 0;
    for (size_t rank = 0; rank < page.body["entries"].size(); ++rank) {
        const json& entry = page.body["entries"][rank];
        EXPECT_EQ(entry["rank"], rank + 1);
        EXPECT_GE(entry["score"].get<std::int64_t>(), previous) << "in order";
        previous = entry["score"];
        // "Load " is five characters, so "Load 37" gives 37, the index into players and best_sent.
        const int i = std::stoi(entry["name"].get<std::string>().substr(5));
        EXPECT_EQ(entry["score"], best_sent[i]) << "each player's best of what was accepted";
        // The page holds one entry, so the rank has to be worked out for this player alone. It
        // must agree with the position in the full list, also where two players have the same
        // score.
        Answer own = Call("GET", "/api/leaderboards/track_a?limit=1&player=" + players[i].player_id);
        EXPECT_EQ(own.body["player"]["rank"], rank + 1);
    }
}

// Runs every TEST_P above once for each value All_back_ends() gives; Back_end_name makes the
// ending of the test's name.
INSTANTIATE_TEST_SUITE_P(BackEnds, Api, All_back_ends(), Back_end_name);
