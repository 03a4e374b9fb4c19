/*
 * Takes one prepared statement through rounds of binding, stepping and reading, and turns SQLite's
 * error codes into exceptions. Bind resets first, so a statement can be used again whatever state
 * its last run ended in. Columns can be read only after Step has returned true and until the next
 * Step or Reset, so callers copy them out in between.
 */
#include "server/services/Sqlite_statement.h"

#include <sqlite3.h>

#include <stdexcept>

namespace services {

void Check_sqlite(sqlite3* db, int result, const char* what)
{
    if (result == SQLITE_OK || result == SQLITE_ROW || result == SQLITE_DONE) return;
    throw std::runtime_error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(result)));
}

Sqlite_statement::Sqlite_statement(sqlite3* db, const char* sql) : db_(db)
{
    // On failure SQLite sets the handle to null, so nothing is left to finalize although the
    // destructor will not run.
    Check_sqlite(db_, sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr), sql);
}

Sqlite_statement::~Sqlite_statement() { sqlite3_finalize(statement_); }

void Sqlite_statement::Reset()
{
    sqlite3_reset(statement_);
    // A reset alone would keep the old bindings.
    sqlite3_clear_bindings(statement_);
}

void Sqlite_statement::Bind_one(int index, const std::string& value)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's string need not outlive this
    // call.
    Check_sqlite(db_, sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT),
                 "bind");
}

void Sqlite_statement::Bind_one(int index, std::int64_t value)
{
    Check_sqlite(db_, sqlite3_bind_int64(statement_, index, value), "bind");
}

void Sqlite_statement::Bind_one(int index, Sqlite_blob value)
{
    // An empty view may have no data pointer, which SQLite would bind as NULL.
    static const char nothing = 0;
    const char* bytes = value.bytes.empty() ? &nothing : value.bytes.data();
    Check_sqlite(db_, sqlite3_bind_blob64(statement_, index, bytes, value.bytes.size(), SQLITE_TRANSIENT), "bind");
}

bool Sqlite_statement::Step()
{
    const int result = sqlite3_step(statement_);
    Check_sqlite(db_, result, sqlite3_sql(statement_));
    return result == SQLITE_ROW;
}

void Sqlite_statement::Run()
{
    while (Step()) {
    }
    sqlite3_reset(statement_);
}

std::int64_t Sqlite_statement::Int(int column) const { return sqlite3_column_int64(statement_, column); }

std::string Sqlite_statement::Text(int column) const
{
    // Fetched before its length, since the fetch may convert the value; NULL becomes an empty
    // string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
}

std::string Sqlite_statement::Bytes(int column) const
{
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
    return bytes ? std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
}

}  // namespace services
