/*
 * Keeps accounts, sessions and best times by running a fixed set of statements, prepared once when
 * the store opens, after the schema has been brought up to date. Each data operation first takes a
 * Turn, which locks the connection and resets the statements at the end; the helpers ending in
 * _locked rely on their caller's Turn, because the mutex cannot be taken twice. A report reads,
 * writes and ranks inside one transaction. Ranks are not stored: they are counted or numbered on
 * reading, from the same ordering of time, date set and player id.
 */
#include "server/services/Sqlite_store.h"

#include <sqlite3.h>

#include <stdexcept>

#include "server/services/Sqlite_statement.h"

namespace services {

namespace {

// Each entry brings the file from the version before it to its own; never edit one that has
// shipped, add the next.
const char* const Migrations[] = {
    // 1: accounts, sign-ins and best times.
    R"sql(
    CREATE TABLE accounts (
        player_id TEXT PRIMARY KEY,
        name TEXT NOT NULL,
        device_key_hash TEXT NOT NULL,
        created_at INTEGER NOT NULL);
    CREATE TABLE sessions (
        token_hash TEXT PRIMARY KEY,
        player_id TEXT NOT NULL REFERENCES accounts(player_id),
        expires_at INTEGER NOT NULL);
    CREATE INDEX sessions_by_expiry ON sessions(expires_at);
    CREATE TABLE best_times (
        board TEXT NOT NULL,
        player_id TEXT NOT NULL REFERENCES accounts(player_id),
        time_ms INTEGER NOT NULL,
        set_at INTEGER NOT NULL,
        PRIMARY KEY (board, player_id));
    CREATE INDEX best_times_in_order ON best_times(board, time_ms, set_at, player_id);
    )sql",
    // 2: the input log and the replay's ghost of each verified best, apart from the times so
    // that pages and places read no more than before.
    R"sql(
    CREATE TABLE race_files (
        board TEXT NOT NULL,
        player_id TEXT NOT NULL,
        log BLOB NOT NULL,
        ghost BLOB,
        PRIMARY KEY (board, player_id),
        FOREIGN KEY (board, player_id) REFERENCES best_times(board, player_id) ON DELETE CASCADE);
    )sql",
};

// Version n is Migrations[n - 1], so two entries make the latest version 2.
constexpr int Latest_version = static_cast<int>(sizeof Migrations / sizeof Migrations[0]);

// Ties on time go to whoever set it first, then by id, so every entry has one place.
constexpr const char* Order = " ORDER BY b.time_ms, b.set_at, b.player_id ";
// A left join keeps times that have no files, and their ghost then reads as NULL. The primary key
// of race_files allows one match at most, so no entry is doubled.
constexpr const char* With_files = " LEFT JOIN race_files f ON f.board = b.board AND f.player_id = b.player_id ";

// Rolls back on leaving the scope unless Commit succeeded, so an exception between the two undoes
// the whole group of writes.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : db_(db)
    {
        // IMMEDIATE takes the write lock before the first read, so no other connection can write
        // between a read and the update that depends on it.
        Check_sqlite(db_, sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), "begin");
    }
    ~Transaction()
    {
        if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit()
    {
        Check_sqlite(db_, sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr), "commit");
        // Set only after COMMIT has succeeded; a failed one throws first and the destructor rolls
        // back.
        done_ = true;
    }

private:
    sqlite3* db_;
    bool done_ = false;
};

}  // namespace

struct Sqlite_store::Statements {
    // The tables must exist by now, since preparing a statement checks its names. keep_files turns
    // an empty ghost into NULL, which is what the has-ghost tests look for. ahead_of spells out
    // the same order as Order: with 61000 ms set at 10 and 61000 ms set at 20, the first counts as
    // ahead of the second. If the two orders differed, a player's own rank would disagree with the
    // page.
    explicit Statements(sqlite3* db)
        : insert_account(db, "INSERT INTO accounts (player_id, name, device_key_hash, created_at) VALUES (?, ?, ?, ?)"),
          account_by_key(db, "SELECT player_id, name FROM accounts WHERE player_id = ? AND device_key_hash = ?"),
          insert_session(db, "INSERT INTO sessions (token_hash, player_id, expires_at) VALUES (?, ?, ?)"),
          drop_expired(db, "DELETE FROM sessions WHERE expires_at <= ?"),
          account_by_session(db,
                             "SELECT a.player_id, a.name FROM sessions s JOIN accounts a ON a.player_id = s.player_id "
                             "WHERE s.token_hash = ? AND s.expires_at > ?"),
          delete_session(db, "DELETE FROM sessions WHERE token_hash = ?"),
          best_of(db, "SELECT time_ms FROM best_times WHERE board = ? AND player_id = ?"),
          upsert_best(db,
                      "INSERT INTO best_times (board, player_id, time_ms, set_at) VALUES (?, ?, ?, ?) "
                      "ON CONFLICT (board, player_id) DO UPDATE SET time_ms = excluded.time_ms, set_at = excluded.set_at"),
          keep_files(db, "INSERT INTO race_files (board, player_id, log, ghost) VALUES (?, ?, ?, NULLIF(?, X'')) "
                         "ON CONFLICT (board, player_id) DO UPDATE SET log = excluded.log, ghost = excluded.ghost"),
          drop_files(db, "DELETE FROM race_files WHERE board = ? AND player_id = ?"),
          log_of(db, "SELECT log FROM race_files WHERE board = ? AND player_id = ?"),
          ghost_of(db, "SELECT ghost FROM race_files WHERE board = ? AND player_id = ? AND ghost IS NOT NULL"),
          entry(db, (std::string("SELECT b.time_ms, b.set_at, a.name, f.ghost IS NOT NULL FROM best_times b JOIN accounts a "
                                 "ON a.player_id = b.player_id") +
                     With_files + "WHERE b.board = ? AND b.player_id = ?")
                        .c_str()),
          ahead_of(db,
                   "SELECT COUNT(*) FROM best_times WHERE board = ?1 AND (time_ms < ?2 OR (time_ms = ?2 AND "
                   "(set_at < ?3 OR (set_at = ?3 AND player_id < ?4))))"),
          page(db, (std::string("SELECT b.player_id, a.name, b.time_ms, f.ghost IS NOT NULL FROM best_times b JOIN "
                                "accounts a ON a.player_id = b.player_id") +
                    With_files + "WHERE b.board = ?" + Order + "LIMIT ? OFFSET ?")
                       .c_str()),
          count(db, "SELECT COUNT(*) FROM best_times WHERE board = ?")
    {
    }
    // A statement added here also needs its SQL in the constructor, in the same order, and a place
    // in Reset_all.
    Sqlite_statement insert_account, account_by_key, insert_session, drop_expired, account_by_session, delete_session,
        best_of, upsert_best, keep_files, drop_files, log_of, ghost_of, entry, ahead_of, page, count;

    void Reset_all()
    {
        for (Sqlite_statement* s : {&insert_account, &account_by_key, &insert_session, &drop_expired, &account_by_session,
                                    &delete_session, &best_of, &upsert_best, &keep_files, &drop_files, &log_of, &ghost_of,
                                    &entry, &ahead_of, &page, &count})
            s->Reset();
    }
};

// Holds the connection for one operation and leaves no statement half-read behind.
class Sqlite_store::Turn {
public:
    explicit Turn(Sqlite_store& store) : lock_(store.mutex_), statements_(*store.statements_) {}
    // Runs before lock_ is released, so the next thread cannot be using a statement while it is
    // reset.
    ~Turn() { statements_.Reset_all(); }

private:
    std::lock_guard<std::mutex> lock_;
    Statements& statements_;
};

Sqlite_store::Sqlite_store(const std::string& path)
{
    const int opened = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (opened != SQLITE_OK) {
        // SQLite may hand back a connection even when opening fails. Its message is copied before
        // the close that frees it.
        std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(opened);
        sqlite3_close(db_);
        throw std::runtime_error(path + ": " + message);
    }
    try {
        // Waits up to five seconds for another connection's lock before a call fails as busy.
        sqlite3_busy_timeout(db_, 5000);
        // A report is acknowledged only once it is on disk.
        Exec("PRAGMA journal_mode = WAL");
        // In WAL mode, NORMAL would not sync the log at each commit, and a power cut could lose
        // the latest ones.
        Exec("PRAGMA synchronous = FULL");
        // SQLite sets this per connection. Without it the REFERENCES clauses and the cascade to
        // race_files may go unenforced.
        Exec("PRAGMA foreign_keys = ON");
        Migrate();
        statements_ = std::make_unique<Statements>(db_);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the connection is closed here.
        sqlite3_close(db_);
        throw;
    }
}

Sqlite_store::~Sqlite_store()
{
    // The statements must be finalized first: sqlite3_close refuses a connection that still has
    // some.
    statements_.reset();
    sqlite3_close(db_);
}

int Sqlite_store::Schema_version() { return Latest_version; }

void Sqlite_store::Exec(const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // The message belongs to SQLite, so it is copied before being freed.
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

// Each migration adds a row, so the highest is the current version, and an empty table gives 0.
// The statement is local because Migrate calls this before statements_ exists.
int Sqlite_store::File_schema_version()
{
    Sqlite_statement version(db_, "SELECT COALESCE(MAX(version), 0) FROM schema_version");
    return version.Step() ? static_cast<int>(version.Int(0)) : 0;
}

void Sqlite_store::Migrate()
{
    Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    const int found = File_schema_version();
    if (found > Latest_version)
        throw std::runtime_error("the database has schema version " + std::to_string(found) + ", newer than this build's " +
                                 std::to_string(Latest_version));
    // A file at version 1 runs only Migrations[1] and records 2; one already at 2 skips the loop.
    for (int version = found + 1; version <= Latest_version; ++version) {
        // The schema change and its version row commit together, so an interrupted migration is
        // run again from its start next time.
        Transaction transaction(db_);
        Exec(Migrations[version - 1]);
        Sqlite_statement record(db_, "INSERT INTO schema_version (version) VALUES (?)");
        record.Bind(version).Run();
        transaction.Commit();
    }
}

void Sqlite_store::Create_account(const Account& account, const std::string& device_key_hash, std::int64_t now)
{
    Turn turn(*this);
    // A player id already taken breaks the primary key, and Run throws.
    statements_->insert_account.Bind(account.player_id, account.name, device_key_hash, now).Run();
}

std::optional<Account> Sqlite_store::Account_by_device_key(const std::string& player_id,
                                                           const std::string& device_key_hash)
{
    Turn turn(*this);
    auto& query = statements_->account_by_key.Bind(player_id, device_key_hash);
    // An unknown id and a wrong key give the same empty answer.
    if (!query.Step()) return std::nullopt;
    // The texts are copied into the result before the Turn ends and resets the row.
    return Account{query.Text(0), query.Text(1)};
}

void Sqlite_store::Create_session(const std::string& token_hash, const std::string& player_id, std::int64_t expires_at,
                                  std::int64_t now)
{
    Turn turn(*this);
    // Old sign-ins are swept as new ones arrive, so the table does not grow without end.
    statements_->drop_expired.Bind(now).Run();
    // The player must have an account, or the foreign key makes this throw; the sweep before it is
    // already committed by then.
    statements_->insert_session.Bind(token_hash, player_id, expires_at).Run();
}

// A session expiring at 1000 is still good at 999 and gone at 1000, the same limit by which
// Create_session sweeps.
std::optional<Account> Sqlite_store::Account_by_session(const std::string& token_hash, std::int64_t now)
{
    Turn turn(*this);
    auto& query = statements_->account_by_session.Bind(token_hash, now);
    if (!query.Step()) return std::nullopt;
    return Account{query.Text(0), query.Text(1)};
}

void Sqlite_store::Delete_session(const std::string& token_hash)
{
    Turn turn(*this);
    // An unknown hash deletes nothing and is no error.
    statements_->delete_session.Bind(token_hash).Run();
}

Report_result Sqlite_store::Report_time(const std::string& board, const std::string& player_id, std::int64_t time_ms,
                                        std::int64_t now, const Race_files& files)
{
    Turn turn(*this);
    // Declared after the Turn, so a rollback happens while the connection is still locked.
    Transaction transaction(db_);
    auto& best = statements_->best_of.Bind(board, player_id);
    const bool had_best = best.Step();
    // Strictly less: against a stored 61200, a report of 61200 changes nothing and keeps the
    // earlier set_at, and so its place among ties, while 61199 replaces it.
    const bool improved = !had_best || time_ms < best.Int(0);
    if (improved) {
        // The time goes in before the files, whose foreign key needs its row.
        statements_->upsert_best.Bind(board, player_id, time_ms, now).Run();
        // The files of the old best do not belong to the new one.
        if (files.log.empty()) statements_->drop_files.Bind(board, player_id).Run();
        else statements_->keep_files.Bind(board, player_id, Sqlite_blob{files.log}, Sqlite_blob{files.ghost}).Run();
    }
    // Read after the write and inside the transaction, so the rank counts this very report.
    auto entry = Entry_locked(board, player_id);
    transaction.Commit();
    // There is an entry in either case: the row was there before or has just been written, and its
    // foreign key ensures the account that the query joins.
    return Report_result{improved, *entry};
}

std::optional<std::string> Sqlite_store::Entry_file(const std::string& board, const std::string& player_id,
                                                    Race_file which)
{
    Turn turn(*this);
    // ghost_of skips rows whose ghost is NULL, so a best kept with a log alone answers as having
    // no ghost.
    auto& query = (which == Race_file::log ? statements_->log_of : statements_->ghost_of).Bind(board, player_id);
    if (!query.Step()) return std::nullopt;
    return query.Bytes(0);
}

// The caller must hold a Turn. The rank is one more than the number of entries ahead: with two
// ahead, it is 3.
std::optional<Board_entry> Sqlite_store::Entry_locked(const std::string& board, const std::string& player_id)
{
    auto& entry = statements_->entry.Bind(board, player_id);
    if (!entry.Step()) return std::nullopt;
    const std::int64_t time_ms = entry.Int(0), set_at = entry.Int(1);
    std::string name = entry.Text(2);
    const bool has_ghost = entry.Int(3) != 0;
    auto& ahead = statements_->ahead_of.Bind(board, time_ms, set_at, player_id);
    // COUNT gives a row even when nothing is ahead, so the result needs no test.
    ahead.Step();
    return Board_entry{ahead.Int(0) + 1, player_id, std::move(name), time_ms, has_ghost};
}

// The caller must hold a Turn. Ranks are numbered from the offset: with offset 10 the first row
// gets 10 + 0 + 1 = 11. A board with no entries, or an offset past its end, gives an empty list.
std::vector<Board_entry> Sqlite_store::Page_locked(const std::string& board, std::int64_t offset, std::int64_t count)
{
    std::vector<Board_entry> entries;
    // The count comes before the offset, to match LIMIT ? OFFSET ?. SQLite takes a negative limit
    // as no limit.
    auto& page = statements_->page.Bind(board, count, offset);
    while (page.Step())
        entries.push_back(Board_entry{offset + static_cast<std::int64_t>(entries.size()) + 1, page.Text(0), page.Text(1),
                                      page.Int(2), page.Int(3) != 0});
    return entries;
}

std::vector<Board_entry> Sqlite_store::Top(const std::string& board, int count)
{
    Turn turn(*this);
    return Page_locked(board, 0, count);
}

std::optional<Board_entry> Sqlite_store::Entry_of(const std::string& board, const std::string& player_id)
{
    Turn turn(*this);
    return Entry_locked(board, player_id);
}

std::vector<Board_entry> Sqlite_store::Around(const std::string& board, const std::string& player_id, int span)
{
    Turn turn(*this);
    auto entry = Entry_locked(board, player_id);
    if (!entry) return {};
    // The offset counts from 0 and ranks from 1. Rank 5 with span 2 gives first 2 and a count of 5
    // - 2 + 2 = 5, ranks 3 to 7. Rank 1 is held at first 0 with a count of 3, ranks 1 to 3, so a
    // place near the top gets a shorter list.
    const std::int64_t first = std::max<std::int64_t>(entry->rank - 1 - span, 0);
    return Page_locked(board, first, entry->rank - first + span);
}

std::int64_t Sqlite_store::Entry_count(const std::string& board)
{
    Turn turn(*this);
    auto& count = statements_->count.Bind(board);
    // A board without entries still yields one row, holding 0.
    count.Step();
    return count.Int(0);
}

}  // namespace services
