/*
 * Checks what only the SQLite store has: a schema version kept in the file, the write-ahead log,
 * upgrading an older file and refusing a newer one. One file is closed and reopened through these
 * states, and between them SQLite is used directly to read or alter it. The store is always reset
 * before that, so the two never have the file open together.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

#include "server/services/Sqlite_store.h"

using namespace services;

namespace {

class Store : public testing::Test {
protected:
    void SetUp() override
    {
        path = (std::filesystem::temp_directory_path() /
                ("korvane_store_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                 std::to_string(::getpid()) + ".db"))
                   .string();
        // Clears what an earlier run with the same process id may have left.
        Remove();
        store = std::make_unique<Sqlite_store>(path);
    }
    void TearDown() override
    {
        store.reset();
        Remove();
    }
    void Remove()
    {
        // SQLite keeps its write-ahead log and shared memory in files beside the database.
        // Removing a file that isn't there is no error.
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    }
    void Player(const std::string& id) { store->Create_account({id, "Rider " + id}, "key-" + id, 0); }

    std::string path;
    std::unique_ptr<Sqlite_store> store;
};

}  // namespace

TEST_F(Store, ReopensAtItsVersionKeepsItsDataAndRefusesAFileFromANewerBuild)
{
    Player("a");
    store->Report_time("t", "a", 61000, 1);
    store.reset();
    store = std::make_unique<Sqlite_store>(path);
    EXPECT_EQ(store->File_schema_version(), Sqlite_store::Schema_version());
    EXPECT_EQ(store->Entry_of("t", "a")->time_ms, 61000);
    store.reset();

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string mode;
    // The callback gets &mode as its first argument and copies the single column of the answer
    // into it.
    sqlite3_exec(
        db, "PRAGMA journal_mode", [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0];
            return 0;
        },
        &mode, nullptr);
    EXPECT_EQ(mode, "wal") << "the write-ahead log stays on in the file";
    // Back to a file from before race files were kept: the upgrade keeps the times and adds them.
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE race_files; DELETE FROM schema_version WHERE version > 1", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    store = std::make_unique<Sqlite_store>(path);
    EXPECT_EQ(store->File_schema_version(), Sqlite_store::Schema_version());
    EXPECT_EQ(store->Entry_of("t", "a")->time_ms, 61000);
    // Files are kept with a best time, so this has to beat the stored 61000 for the ghost to be
    // written to the new table.
    store->Report_time("t", "a", 60000, 2, {"log", "ghost"});
    EXPECT_EQ(store->Entry_file("t", "a", Race_file::ghost), "ghost");
    store.reset();
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // A version far above the store's own stands for a newer build; the constructor must throw
    // instead of opening the file.
    sqlite3_exec(db, "INSERT INTO schema_version (version) VALUES (99)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_THROW(Sqlite_store{path}, std::runtime_error);
}
