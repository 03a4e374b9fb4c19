// The same cases on every back end: what a player sees must not depend on the database.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "server/services/Open_store.h"
#include "support/Postgres_instance.h"

using namespace services;

namespace {

enum class Back_end { sqlite, postgresql };
void PrintTo(Back_end b, std::ostream* out) { *out << (b == Back_end::sqlite ? "SQLite" : "PostgreSQL"); }

class Store : public testing::TestWithParam<Back_end> {
protected:
    void SetUp() override
    {
        if (GetParam() == Back_end::postgresql) {
            std::string why_not;
            auto* postgres = korvane_test::Postgres_instance::Shared(why_not);
            if (!postgres) GTEST_SKIP() << why_not;
            store = Open_store(postgres->New_database(), {});
            return;
        }
        std::string file = "korvane_store_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                           "_" + std::to_string(::getpid()) + ".db";
        std::replace(file.begin(), file.end(), '/', '_');
        path = (std::filesystem::temp_directory_path() / file).string();
        store = Open_store(path, {});
    }
    void TearDown() override
    {
        store.reset();
        if (!path.empty())
            for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    }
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
        store->Report_time("t", id, 50000 + i * 1000, i);
    }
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
        if (!around.empty()) {
            EXPECT_EQ(around.front().rank, c.first_rank);
        }
    }
}

TEST_P(Store, SignInsExpireAndCanBeEnded)
{
    Player("a");
    store->Create_session("h1", "a", 1000, 0);
    EXPECT_EQ(store->Account_by_session("h1", 999)->player_id, "a");
    EXPECT_FALSE(store->Account_by_session("h1", 1000)) << "expired at its time";
    EXPECT_FALSE(store->Account_by_session("h2", 0));
    store->Create_session("h2", "a", 5000, 0);
    store->Delete_session("h2");
    EXPECT_FALSE(store->Account_by_session("h2", 0));
    EXPECT_EQ(store->Account_by_device_key("a", "key-a")->name, "Rider a");
    EXPECT_FALSE(store->Account_by_device_key("a", "key-b"));
    EXPECT_FALSE(store->Account_by_device_key("b", "key-a"));
}

INSTANTIATE_TEST_SUITE_P(BackEnds, Store, testing::Values(Back_end::sqlite, Back_end::postgresql),
                         [](const testing::TestParamInfo<Back_end>& info) {
                             return info.param == Back_end::sqlite ? "Sqlite" : "Postgresql";
                         });
