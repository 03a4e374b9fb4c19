#pragma once
// The services' data in one SQLite file: write-ahead log, a schema version table with the
// migrations that bring an older file up to date, prepared statements only. One connection,
// taken in turn by the server's threads.
#include <memory>
#include <mutex>
#include <string>

#include "server/services/Services_store.h"

struct sqlite3;

namespace services {

class Sqlite_statement;

class Sqlite_store : public Services_store {
public:
    // Opens or creates the file and migrates it; throws when it cannot, or when the file
    // comes from a newer build.
    explicit Sqlite_store(const std::string& path);
    ~Sqlite_store() override;

    static int Schema_version();
    int File_schema_version();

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
    struct Statements;
    class Turn;
    void Migrate();
    void Exec(const char* sql);
    std::optional<Board_entry> Entry_locked(const std::string& board, const std::string& player_id);
    std::vector<Board_entry> Page_locked(const std::string& board, std::int64_t offset, std::int64_t count);

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> statements_;
};

}  // namespace services
