#pragma once
// The services' data in a PostgreSQL database, for many server processes sharing one: the
// same operations as the SQLite file, schema versions with their migrations, prepared
// statements only, and places taken from per-bucket counts and a short walk of an index
// rather than a count of everyone ahead. One connection, taken in turn by the server's threads.
#include <memory>
#include <mutex>
#include <string>

#include "server/services/Pg_connection.h"
#include "server/services/Services_store.h"

namespace services {

class Postgres_store : public Services_store {
public:
    // Connects and migrates; throws when the server cannot be reached, or when the database
    // comes from a newer build. `log` hears of lost and regained connections.
    Postgres_store(const std::string& url, Pg_connection::Log log = {});

    static int Schema_version();
    int Database_schema_version();

    void Create_account(const Account& account, const std::string& device_key_hash, std::int64_t now) override;
    std::optional<Account> Account_by_device_key(const std::string& player_id,
                                                 const std::string& device_key_hash) override;
    void Create_session(const std::string& token_hash, const std::string& player_id, std::int64_t expires_at,
                        std::int64_t now) override;
    std::optional<Account> Account_by_session(const std::string& token_hash, std::int64_t now) override;
    void Delete_session(const std::string& token_hash) override;
    Report_result Report_time(const std::string& board, const std::string& player_id, std::int64_t time_ms,
                              std::int64_t now, const Race_files& files = {}) override;
    std::optional<std::string> Entry_file(const std::string& board, const std::string& player_id,
                                          Race_file which) override;
    std::vector<Board_entry> Top(const std::string& board, int count) override;
    std::optional<Board_entry> Entry_of(const std::string& board, const std::string& player_id) override;
    std::vector<Board_entry> Around(const std::string& board, const std::string& player_id, int span) override;
    std::int64_t Entry_count(const std::string& board) override;

private:
    void Migrate();
    void Prepare_all();
    std::optional<Board_entry> Entry_locked(const std::string& board, const std::string& player_id);

    std::mutex mutex_;
    Pg_connection db_;
};

}  // namespace services
