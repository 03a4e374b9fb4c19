/*
 * Keeps accounts, sign-ins, best times and race files in PostgreSQL. After construction, public
 * calls that reach the database hold the mutex, since they share one connection, and do their work
 * inside Retrying; its lambda may run twice, so it has to start from scratch each time. Boards are
 * ordered by one key, (time_ms, set_at, player_id), which the index, the pages and the count of
 * entries ahead have in common. Changing that order in one place alone would make ranks and pages
 * disagree.
 */
#include "server/services/Postgres_store.h"

#include <algorithm>

namespace services {

namespace {

// Each entry brings the database from the version before it to its own; never edit one that
// has shipped, add the next. Ids compare byte by byte, as in the SQLite file, so ties order alike.
const char* const Migrations[] = {
    // 1: accounts, sign-ins and best times.
    R"sql(
    CREATE TABLE accounts (
        player_id TEXT COLLATE "C" PRIMARY KEY,
        name TEXT NOT NULL,
        device_key_hash TEXT NOT NULL,
        created_at BIGINT NOT NULL);
    CREATE TABLE sessions (
        token_hash TEXT PRIMARY KEY,
        player_id TEXT COLLATE "C" NOT NULL REFERENCES accounts(player_id),
        expires_at BIGINT NOT NULL);
    CREATE INDEX sessions_by_expiry ON sessions(expires_at);
    CREATE TABLE best_times (
        board TEXT COLLATE "C" NOT NULL,
        player_id TEXT COLLATE "C" NOT NULL REFERENCES accounts(player_id),
        time_ms BIGINT NOT NULL,
        set_at BIGINT NOT NULL,
        PRIMARY KEY (board, player_id));
    CREATE INDEX best_times_in_order ON best_times(board, time_ms, set_at, player_id);
    )sql",
    // 2: how many entries each board has in each 100 ms of time, kept by the database itself
    // whoever writes, so that a place is a sum over a few hundred counts and a short walk of the
    // index, not a count of everyone ahead. Deltas are applied in bucket order: two reports
    // moving between the same buckets lock them in the same order and cannot deadlock.
    R"sql(
    CREATE TABLE place_counts (
        board TEXT COLLATE "C" NOT NULL,
        bucket BIGINT NOT NULL,
        entries BIGINT NOT NULL,
        PRIMARY KEY (board, bucket));
    INSERT INTO place_counts SELECT board, time_ms / 100, COUNT(*) FROM best_times GROUP BY 1, 2;
    CREATE FUNCTION count_places() RETURNS trigger LANGUAGE plpgsql AS $$
    BEGIN
        IF TG_OP = 'INSERT' THEN
            INSERT INTO place_counts (board, bucket, entries)
                SELECT board, time_ms / 100, COUNT(*) FROM new_rows GROUP BY 1, 2 ORDER BY 1, 2
                ON CONFLICT (board, bucket) DO UPDATE SET entries = place_counts.entries + excluded.entries;
        ELSIF TG_OP = 'UPDATE' THEN
            INSERT INTO place_counts (board, bucket, entries)
                SELECT board, bucket, SUM(d) FROM (
                    SELECT board, time_ms / 100 AS bucket, 1 AS d FROM new_rows
                    UNION ALL SELECT board, time_ms / 100, -1 FROM old_rows) moves
                GROUP BY 1, 2 ORDER BY 1, 2
                ON CONFLICT (board, bucket) DO UPDATE SET entries = place_counts.entries + excluded.entries;
        ELSE
            UPDATE place_counts p SET entries = p.entries - gone.n
                FROM (SELECT board, time_ms / 100 AS bucket, COUNT(*) AS n FROM old_rows GROUP BY 1, 2) gone
                WHERE p.board = gone.board AND p.bucket = gone.bucket;
        END IF;
        RETURN NULL;
    END $$;
    CREATE TRIGGER places_inserted AFTER INSERT ON best_times REFERENCING NEW TABLE AS new_rows
        FOR EACH STATEMENT EXECUTE FUNCTION count_places();
    CREATE TRIGGER places_updated AFTER UPDATE ON best_times REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows
        FOR EACH STATEMENT EXECUTE FUNCTION count_places();
    CREATE TRIGGER places_deleted AFTER DELETE ON best_times REFERENCING OLD TABLE AS old_rows
        FOR EACH STATEMENT EXECUTE FUNCTION count_places();
    )sql",
    // 3: the input log and the replay's ghost of each verified best, apart from the times so
    // that pages and places read no more than before.
    R"sql(
    CREATE TABLE race_files (
        board TEXT COLLATE "C" NOT NULL,
        player_id TEXT COLLATE "C" NOT NULL,
        log BYTEA NOT NULL,
        ghost BYTEA,
        PRIMARY KEY (board, player_id),
        FOREIGN KEY (board, player_id) REFERENCES best_times(board, player_id) ON DELETE CASCADE);
    )sql",
};

// The version is the array's length, so appending a script raises it. Version v is reached by
// Migrations[v - 1].
constexpr int Latest_version = static_cast<int>(sizeof Migrations / sizeof Migrations[0]);

// Any fixed number: processes starting together migrate one at a time.
constexpr const char* Migration_lock = "SELECT pg_advisory_xact_lock(73504)";

// A place on the board in its order: ties on time go to whoever set it first, then by id.
constexpr const char* Key = "(b.time_ms, b.set_at, b.player_id)";
// A left join, so an entry without files still appears and its `f.ghost IS NOT NULL` is false. The
// spaces at both ends matter because Sql puts nothing between its parts.
constexpr const char* With_files = " LEFT JOIN race_files f ON f.board = b.board AND f.player_id = b.player_id ";
// Entries reads these columns by position: id, name, time, then whether there is a ghost. Change
// both together.
constexpr const char* Rows = "SELECT b.player_id, a.name, b.time_ms, f.ghost IS NOT NULL FROM best_times b JOIN accounts a "
                             "ON a.player_id = b.player_id";
constexpr const char* On_board = "WHERE b.board = $1 ";

// Callers pass the temporary's c_str() straight to Prepare; it stays valid until that full call
// ends.
std::string Sql(std::initializer_list<const char*> parts)
{
    std::string sql;
    for (const char* p : parts) sql += p;
    return sql;
}

// Ranks are counted from the row number, not read from the database, so the rows must come in
// board order or exactly reversed. With first_rank 6 and step -1 three rows get 6, 5 and 4. A
// boolean arrives as the text "t" or "f".
std::vector<Board_entry> Entries(const Pg_result& rows, std::int64_t first_rank, std::int64_t step)
{
    std::vector<Board_entry> entries;
    for (int i = 0; i < rows.Rows(); ++i)
        entries.push_back(
            Board_entry{first_rank + step * i, rows.Text(i, 0), rows.Text(i, 1), rows.Int(i, 2), rows.Text(i, 3) == "t"});
    return entries;
}

// Expects the id and the name as the first two columns; no row means no such account.
std::optional<Account> First_account(const Pg_result& rows)
{
    if (rows.Rows() == 0) return std::nullopt;
    return Account{rows.Text(0, 0), rows.Text(0, 1)};
}

}  // namespace

Postgres_store::Postgres_store(const std::string& url, Pg_connection::Log log) : db_(url, std::move(log))
{
    // The server resolves a statement's tables when it is prepared, so on an empty database the
    // migrations must be committed before Prepare_all. No lock is needed yet, as no other thread
    // has the object.
    Migrate();
    Prepare_all();
}

int Postgres_store::Schema_version() { return Latest_version; }

// Reads what the database records, while Schema_version tells what this build knows. The two can
// differ once a newer build has migrated the shared database.
int Postgres_store::Database_schema_version()
{
    std::lock_guard lock(mutex_);
    return db_.Retrying([&] {
        return static_cast<int>(db_.Exec("SELECT COALESCE(MAX(version), 0) FROM schema_version").Int(0, 0));
    });
}

void Postgres_store::Migrate()
{
    // PostgreSQL runs schema changes inside transactions, so a script that fails, or the throw
    // below, leaves the database at the version it had.
    Pg_transaction transaction(db_);
    // Taken before the version is read and held until the transaction ends. A second process waits
    // here, then reads the version the first one committed and finds nothing left to do.
    db_.Exec(Migration_lock);
    db_.Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    // An empty table has no MAX, so COALESCE makes a new database version 0.
    const int found = static_cast<int>(db_.Exec("SELECT COALESCE(MAX(version), 0) FROM schema_version").Int(0, 0));
    if (found > Latest_version)
        throw std::runtime_error("the database has schema version " + std::to_string(found) + ", newer than this build's " +
                                 std::to_string(Latest_version));
    // Prepared here and not in Prepare_all, because the loop needs it and its table may have been
    // created only just above.
    db_.Prepare("record_version", "INSERT INTO schema_version (version) VALUES ($1)");
    // A database at version 1 with Latest_version 3 runs Migrations[1] and Migrations[2] and
    // records 2 and 3. One already at 3 skips the loop.
    for (int version = found + 1; version <= Latest_version; ++version) {
        // A script holds several statements, which a prepared statement cannot, so it goes through
        // Exec.
        db_.Exec(Migrations[version - 1]);
        db_.Run("record_version", {std::to_string(version)});
    }
    transaction.Commit();
}

void Postgres_store::Prepare_all()
{
    db_.Prepare("insert_account",
                "INSERT INTO accounts (player_id, name, device_key_hash, created_at) VALUES ($1, $2, $3, $4)");
    // Both conditions sit in one query, so an unknown player and a wrong key give the same answer:
    // no row.
    db_.Prepare("account_by_key", "SELECT player_id, name FROM accounts WHERE player_id = $1 AND device_key_hash = $2");
    db_.Prepare("insert_session", "INSERT INTO sessions (token_hash, player_id, expires_at) VALUES ($1, $2, $3)");
    db_.Prepare("drop_expired", "DELETE FROM sessions WHERE expires_at <= $1");
    // The strict > mirrors the <= of drop_expired: a session with expires_at 1000 still counts at
    // 999 and is over at 1000.
    db_.Prepare("account_by_session", "SELECT a.player_id, a.name FROM sessions s JOIN accounts a ON a.player_id = s.player_id "
                                      "WHERE s.token_hash = $1 AND s.expires_at > $2");
    db_.Prepare("delete_session", "DELETE FROM sessions WHERE token_hash = $1");
    // One statement decides and writes, so two processes reporting for one player cannot both win.
    db_.Prepare("keep_best", "INSERT INTO best_times (board, player_id, time_ms, set_at) VALUES ($1, $2, $3, $4) "
                             "ON CONFLICT (board, player_id) DO UPDATE SET time_ms = excluded.time_ms, set_at = excluded.set_at "
                             "WHERE best_times.time_ms > excluded.time_ms RETURNING 1");
    // An empty ghost is stored as NULL, so the `ghost IS NOT NULL` tests read it as absent. On
    // conflict both columns are replaced, so an old ghost cannot stay beside a new log.
    db_.Prepare("keep_files", "INSERT INTO race_files (board, player_id, log, ghost) VALUES ($1, $2, $3::bytea, "
                              "NULLIF($4::bytea, ''::bytea)) ON CONFLICT (board, player_id) DO UPDATE SET "
                              "log = excluded.log, ghost = excluded.ghost");
    db_.Prepare("drop_files", "DELETE FROM race_files WHERE board = $1 AND player_id = $2");
    db_.Prepare("log_of", "SELECT log FROM race_files WHERE board = $1 AND player_id = $2");
    // Filtering out NULL makes a missing ghost look like missing files, so Entry_file need only
    // check for a row.
    db_.Prepare("ghost_of", "SELECT ghost FROM race_files WHERE board = $1 AND player_id = $2 AND ghost IS NOT NULL");
    // The column order differs from Rows: time_ms, set_at, name, ghost flag. The first two go back
    // to the server as part of the entry's key.
    db_.Prepare("entry", Sql({"SELECT b.time_ms, b.set_at, a.name, f.ghost IS NOT NULL FROM best_times b JOIN accounts a ON "
                              "a.player_id = b.player_id", With_files, "WHERE b.board = $1 AND b.player_id = $2"})
                             .c_str());
    // The whole buckets ahead, then the entries ahead within the entry's own bucket.
    db_.Prepare("ahead_of", Sql({"SELECT (SELECT COALESCE(SUM(entries), 0) FROM place_counts WHERE board = $1 AND "
                                 "bucket < $2::bigint / 100)::bigint + (SELECT COUNT(*) FROM best_times b WHERE "
                                 "b.board = $1 AND b.time_ms >= $2::bigint / 100 * 100 AND ", Key, " < ($2, $3, $4))"})
                                .c_str());
    // The order matches best_times_in_order within one board, so the server can take the first
    // rows from the index without sorting the board.
    db_.Prepare("top", Sql({Rows, With_files, On_board, "ORDER BY ", Key, " LIMIT $2"}).c_str());
    // Sorted backwards so that LIMIT keeps the nearest entries ahead and not the leaders of the
    // board. The rows therefore come nearest first.
    db_.Prepare("before", Sql({Rows, With_files, On_board, "AND ", Key,
                               " < ($2, $3, $4) ORDER BY b.time_ms DESC, b.set_at DESC, b.player_id DESC LIMIT $5"})
                              .c_str());
    // The >= includes the entry whose key is given, while "before" uses <, so the two lists meet
    // with no gap and no overlap.
    db_.Prepare("from", Sql({Rows, With_files, On_board, "AND ", Key, " >= ($2, $3, $4) ORDER BY ", Key, " LIMIT $5"}).c_str());
    db_.Prepare("count", "SELECT COUNT(*) FROM best_times WHERE board = $1");
}

// A player_id that is already taken violates the primary key, so an existing account is not
// overwritten.
void Postgres_store::Create_account(const Account& account, const std::string& device_key_hash, std::int64_t now)
{
    std::lock_guard lock(mutex_);
    db_.Retrying([&] { db_.Run("insert_account", {account.player_id, account.name, device_key_hash, Pg_text(now)}); });
}

std::optional<Account> Postgres_store::Account_by_device_key(const std::string& player_id,
                                                             const std::string& device_key_hash)
{
    std::lock_guard lock(mutex_);
    return db_.Retrying([&] { return First_account(db_.Run("account_by_key", {player_id, device_key_hash})); });
}

// No transaction is opened here: the sweep stands even when the insert fails, as it does for a
// player_id without an account.
void Postgres_store::Create_session(const std::string& token_hash, const std::string& player_id, std::int64_t expires_at,
                                    std::int64_t now)
{
    std::lock_guard lock(mutex_);
    db_.Retrying([&] {
        // Old sign-ins are swept as new ones arrive, so the table does not grow without end.
        db_.Run("drop_expired", {Pg_text(now)});
        db_.Run("insert_session", {token_hash, player_id, Pg_text(expires_at)});
    });
}

// Expiry is judged by the caller's `now`, not by the database's clock.
std::optional<Account> Postgres_store::Account_by_session(const std::string& token_hash, std::int64_t now)
{
    std::lock_guard lock(mutex_);
    return db_.Retrying([&] { return First_account(db_.Run("account_by_session", {token_hash, Pg_text(now)})); });
}

// An unknown token deletes no rows, which is not an error.
void Postgres_store::Delete_session(const std::string& token_hash)
{
    std::lock_guard lock(mutex_);
    db_.Retrying([&] { db_.Run("delete_session", {token_hash}); });
}

// Writes the time and its files in one transaction and returns the entry that stands afterwards,
// whether or not this report improved it.
Report_result Postgres_store::Report_time(const std::string& board, const std::string& player_id, std::int64_t time_ms,
                                          std::int64_t now, const Race_files& files)
{
    std::lock_guard lock(mutex_);
    return db_.Retrying([&] {
        Pg_transaction transaction(db_);
        // RETURNING yields a row for a first time or a strictly faster one. Against a best of
        // 61500, a report of 61499 gives one row; 61500 gives none, so the earlier set_at keeps
        // its place in a tie.
        const bool improved = db_.Run("keep_best", {board, player_id, Pg_text(time_ms), Pg_text(now)}).Rows() == 1;
        // Without an improvement the stored files still belong to the standing best and are left
        // alone. The order of writes matters too: race_files refers to best_times, so the time has
        // to be there first.
        if (improved) {
            // The files of the old best do not belong to the new one.
            if (files.log.empty()) db_.Run("drop_files", {board, player_id});
            else db_.Run("keep_files", {board, player_id, Pg_bytea(files.log), Pg_bytea(files.ghost)});
        }
        // Read before the commit, so the rank includes this report and the bucket counts its
        // trigger has just changed. After keep_best the player has a row, new or old, which the
        // dereference below relies on.
        auto entry = Entry_locked(board, player_id);
        transaction.Commit();
        return Report_result{improved, *entry};
    });
}

// The caller must hold mutex_ and wrap the call in Retrying. It does not lock by itself because
// std::mutex cannot be taken twice by one thread, and Report_time and Entry_of already have it.
std::optional<Board_entry> Postgres_store::Entry_locked(const std::string& board, const std::string& player_id)
{
    const Pg_result entry = db_.Run("entry", {board, player_id});
    if (entry.Rows() == 0) return std::nullopt;
    // For a time of 61534 the integer division gives bucket 615: the counts of buckets below 615
    // cover times up to 61499, and the index walk counts entries from 61500 on that sort before
    // this key. The sum is the number ahead, so the rank is one more.
    const std::int64_t ahead = db_.Run("ahead_of", {board, entry.Text(0, 0), entry.Text(0, 1), player_id}).Int(0, 0);
    return Board_entry{ahead + 1, player_id, entry.Text(0, 2), entry.Int(0, 0), entry.Text(0, 3) == "t"};
}

std::optional<std::string> Postgres_store::Entry_file(const std::string& board, const std::string& player_id,
                                                      Race_file which)
{
    std::lock_guard lock(mutex_);
    return db_.Retrying([&]() -> std::optional<std::string> {
        const Pg_result file = db_.Run(which == Race_file::log ? "log_of" : "ghost_of", {board, player_id});
        // Covers an unknown entry, an entry without files and, for a ghost, files kept without
        // one.
        if (file.Rows() == 0) return std::nullopt;
        return file.Bytes(0, 0);
    });
}

std::vector<Board_entry> Postgres_store::Top(const std::string& board, int count)
{
    std::lock_guard lock(mutex_);
    return db_.Retrying([&] { return Entries(db_.Run("top", {board, Pg_text(count)}), 1, 1); });
}

std::optional<Board_entry> Postgres_store::Entry_of(const std::string& board, const std::string& player_id)
{
    std::lock_guard lock(mutex_);
    return db_.Retrying([&] { return Entry_locked(board, player_id); });
}

// Returns up to `span` entries on either side of the player's own, in board order. For rank 7 and
// span 2, "before" yields 6 and 5, reversed to 5 and 6, and "from" adds 7, 8 and 9. Near either
// end the list is shorter and is not filled up from the other side.
std::vector<Board_entry> Postgres_store::Around(const std::string& board, const std::string& player_id, int span)
{
    std::lock_guard lock(mutex_);
    return db_.Retrying([&]() -> std::vector<Board_entry> {
        // One snapshot, so the rank and the neighbours agree while others report.
        Pg_transaction transaction(db_);
        // Has to come before the first query: PostgreSQL refuses to change the isolation level
        // after one.
        db_.Exec("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ");
        const Pg_result entry = db_.Run("entry", {board, player_id});
        // Returning without a commit rolls back, which loses nothing since this transaction only
        // reads.
        if (entry.Rows() == 0) return {};
        // The values are in the order of $1 to $4 in "ahead_of", "before" and "from"; the last two
        // take the limit as $5.
        const std::vector<std::string> key{board, entry.Text(0, 0), entry.Text(0, 1), player_id};
        const std::int64_t rank = db_.Run("ahead_of", key).Int(0, 0) + 1;
        auto with_limit = [&](int limit) {
            auto values = key;
            values.push_back(Pg_text(limit));
            return values;
        };
        // PostgreSQL rejects a negative LIMIT. A span of 0 gives just the player's own entry.
        span = std::max(span, 0);
        std::vector<Board_entry> around = Entries(db_.Run("before", with_limit(span)), rank - 1, -1);
        std::reverse(around.begin(), around.end());
        // One more than `span`, because the first row is the player's own entry.
        for (auto& e : Entries(db_.Run("from", with_limit(span + 1)), rank, 1)) around.push_back(std::move(e));
        transaction.Commit();
        return around;
    });
}

std::int64_t Postgres_store::Entry_count(const std::string& board)
{
    std::lock_guard lock(mutex_);
    // COUNT gives a row even for an unknown board, so the result is then 0.
    return db_.Retrying([&] { return db_.Run("count", {board}).Int(0, 0); });
}

}  // namespace services
