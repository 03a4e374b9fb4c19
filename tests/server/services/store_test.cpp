// The same cases on every back end: what a player sees must not depend on the database.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "server/services/Back_ends.h"
#include "server/services/Open_store.h"

using namespace services;
using namespace services_test;

namespace {

// Gives each case a new database on the back end under test, seen only through Services_store.
// path is set for SQLite alone; on other back ends it stays empty and TearDown has no files to
// remove.
class Store : public testing::TestWithParam<Back_end> {
protected:
    void SetUp() override
    {
        std::string file = "korvane_store_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                           "_" + std::to_string(::getpid()) + ".db";
        // The name of a parameterized test contains a slash before its parameter, which in a file
        // name would point into a directory that doesn't exist.
        std::replace(file.begin(), file.end(), '/', '_');
        std::string why_not;
        const std::string database =
            New_database(GetParam(), (std::filesystem::temp_directory_path() / file).string(), why_not);
        // An empty name means this back end can't be used here, and why_not says why. TearDown
        // still runs after a skip, with store null and path empty, and does nothing.
        if (database.empty()) GTEST_SKIP() << why_not;
        if (GetParam() == Back_end::sqlite) path = database;
        store = Open_store(database, {});
    }
    void TearDown() override
    {
        // The database is closed before its files are removed.
        store.reset();
        if (!path.empty())
            for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    }
    // The second argument is the device key as the store sees it: player a gets "key-a", which the
    // sign-in case looks up.
    void Player(const std::string& id) { store->Create_account({id, "Rider " + id}, "key-" + id, 0); }

    std::string path;
    std::unique_ptr<Services_store> store;
};

std::vector<std::string> Ids(const std::vector<Board_entry>& entries)
{
    std::vector<std::string> ids;
    for (const auto& e : entries) ids.push_back(e.player_id);
    return ids;
}

}  // namespace

TEST_P(Store, KeepsEachPlayersBestAndRanksTiesByWhoSetThemFirst)
{
    for (const char* id : {"a", "b", "c", "d", "e"}) Player(id);
    // Each row works on the board the earlier ones left. When c ties with a at 90000, the board is
    // b 80000, a 90000 set at 1, c 90000 set at 5, so c is third and does not share second place.
    // The three rows of e show that improving and climbing are separate: 90050 to 90020 improves
    // but stays fifth, and 89990 passes both tied players to third.
    struct Case { const char* player; std::int64_t time, at; bool improved; std::int64_t best, rank; } cases[] = {
        {"a", 90000, 1, true, 90000, 1},
        {"b", 80000, 2, true, 80000, 1},
        {"a", 95000, 3, false, 90000, 2},  // slower: the better time stays
        {"a", 90000, 4, false, 90000, 2},  // equal: not an improvement, the first setting stands
        {"c", 90000, 5, true, 90000, 3},   // ties with a, set later
        {"d", 70000, 6, true, 70000, 1},
        {"b", 60000, 7, true, 60000, 1},
        {"e", 90050, 8, true, 90050, 5},   // a few milliseconds behind the tie
        {"e", 90020, 9, true, 90020, 5},   // better by a little, still behind it
        {"e", 89990, 10, true, 89990, 3},  // now ahead of both
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.player) + " " + std::to_string(c.time));
        const Report_result r = store->Report_time("t", c.player, c.time, c.at);
        EXPECT_EQ(r.improved, c.improved);
        EXPECT_EQ(r.best.time_ms, c.best);
        EXPECT_EQ(r.best.rank, c.rank);
    }
    EXPECT_EQ(Ids(store->Top("t", 10)), (std::vector<std::string>{"b", "d", "e", "a", "c"}));
    // Index 3 is the fourth place, held by a; the name comes from the account, as reports carry
    // only the id.
    EXPECT_EQ(store->Top("t", 10)[3].name, "Rider a");
    EXPECT_EQ(Ids(store->Top("t", 2)), (std::vector<std::string>{"b", "d"}));
    EXPECT_EQ(store->Entry_of("t", "c")->rank, 5);
    EXPECT_FALSE(store->Entry_of("other", "c")) << "boards are separate";
    EXPECT_EQ(store->Entry_count("t"), 5);
}

TEST_P(Store, NeighboursAroundAPlayerStopAtTheEndsOfTheBoard)
{
    for (int i = 0; i < 7; ++i) {
        const std::string id = "p" + std::to_string(i);
        Player(id);
        // Times rise by a second per player, so p0 leads and the player numbered i has rank i + 1.
        store->Report_time("t", id, 50000 + i * 1000, i);
    }
    // The span counts places on each side, so p3 with 2 gives ranks 2 to 6. At an end the list is
    // cut short and not filled up from the other side: p0 with 2 gives three entries. A player
    // without a time gets an empty list.
    struct Case { const char* player; int span; std::vector<std::string> ids; std::int64_t first_rank; } cases[] = {
        {"p3", 2, {"p1", "p2", "p3", "p4", "p5"}, 2},
        {"p0", 2, {"p0", "p1", "p2"}, 1},
        {"p6", 1, {"p5", "p6"}, 6},
        {"p4", 0, {"p4"}, 5},
        {"nobody", 2, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.player);
        const auto around = store->Around("t", c.player, c.span);
        EXPECT_EQ(Ids(around), c.ids);
        // front() on an empty vector is undefined, so the 0 given for "nobody" is never compared.
        if (!around.empty()) {
            EXPECT_EQ(around.front().rank, c.first_rank);
        }
    }
}

TEST_P(Store, SignInsExpireAndCanBeEnded)
{
    Player("a");
    store->Create_session("h1", "a", 1000, 0);
    // The expiry time itself is already too late: a session that ends at 1000 is good at 999 and
    // gone at 1000.
    EXPECT_EQ(store->Account_by_session("h1", 999)->player_id, "a");
    EXPECT_FALSE(store->Account_by_session("h1", 1000)) << "expired at its time";
    EXPECT_FALSE(store->Account_by_session("h2", 0));
    store->Create_session("h2", "a", 5000, 0);
    // Ended long before its expiry at 5000, so the lookup at 0 can fail only because of the
    // deletion.
    store->Delete_session("h2");
    EXPECT_FALSE(store->Account_by_session("h2", 0));
    EXPECT_EQ(store->Account_by_device_key("a", "key-a")->name, "Rider a");
    EXPECT_FALSE(store->Account_by_device_key("a", "key-b"));
    // The key has to belong to the id given with it; a's key under another id finds no account.
    EXPECT_FALSE(store->Account_by_device_key("b", "key-a"));
}

TEST_P(Store, KeepsTheFilesOfEachBestAndNoneForABestThatCameWithout)
{
    Player("a");
    Player("b");
    // Every byte value, NULs included, and more than a page of the database.
    std::string log(70000, '\0');
    // 7 shares no factor with 256, so any 256 bytes in a row hold every value once, and 70000
    // bytes go through them more than 273 times.
    for (size_t i = 0; i < log.size(); ++i) log[i] = static_cast<char>(i * 7 % 256);
    // The length is given because the text starts with a NUL, where a plain C string would end:
    // one NUL, five letters and two high bytes make 8.
    const std::string ghost("\0ghost\x80\xff", 8);
    using Maybe = std::optional<std::string>;
    // The files belong to the best time and change only with it. A slower report leaves them
    // alone, while a better one replaces both, even with nothing, so a ghost never stays with a
    // time it wasn't driven for. An empty file reads back as no file.
    struct Case { const char* what; std::int64_t time; Race_files files; Maybe log, ghost; } cases[] = {
        {"a first best with both", 90000, {log, ghost}, log, ghost},
        {"a slower time keeps the best's", 95000, {"other", "other"}, log, ghost},
        {"a better time whose replay left no ghost", 85000, {"log 2", ""}, "log 2", std::nullopt},
        {"a better time with no log drops them", 80000, {}, std::nullopt, std::nullopt},
        {"a better one with files has them again", 79000, {log, ghost}, log, ghost},
    };
    std::int64_t at = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store->Report_time("t", "a", c.time, ++at, c.files);
        EXPECT_EQ(store->Entry_file("t", "a", Race_file::log), c.log);
        EXPECT_EQ(store->Entry_file("t", "a", Race_file::ghost), c.ghost);
        EXPECT_EQ(store->Top("t", 1).at(0).has_ghost, c.ghost.has_value());
        EXPECT_EQ(store->Entry_of("t", "a")->has_ghost, c.ghost.has_value());
    }
    // 99000 puts b behind a's 79000, so the neighbours are a with a ghost, then b without one.
    // This checks the flag in Around, as the loop did for Top and Entry_of.
    store->Report_time("t", "b", 99000, ++at, {});
    const auto around = store->Around("t", "b", 1);
    ASSERT_EQ(around.size(), 2u);
    EXPECT_TRUE(around[0].has_ghost);
    EXPECT_FALSE(around[1].has_ghost);
    EXPECT_FALSE(store->Entry_file("t", "b", Race_file::log));
    EXPECT_FALSE(store->Entry_file("other", "a", Race_file::log)) << "boards are separate";
}

INSTANTIATE_TEST_SUITE_P(BackEnds, Store, All_back_ends(), Back_end_name);
