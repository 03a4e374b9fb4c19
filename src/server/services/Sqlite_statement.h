#pragma once
// A prepared SQLite statement: values are only ever bound, never spliced into the SQL.
#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace services {

// Bytes bound as a BLOB rather than as text.
struct Sqlite_blob {
    std::string_view bytes;
};

class Sqlite_statement {
public:
    Sqlite_statement(sqlite3* db, const char* sql);
    ~Sqlite_statement();
    Sqlite_statement(const Sqlite_statement&) = delete;
    Sqlite_statement& operator=(const Sqlite_statement&) = delete;

    // Clears the previous run and binds the values in order, from parameter 1.
    template <class... Values>
    Sqlite_statement& Bind(const Values&... values)
    {
        Reset();
        int index = 1;
        (Bind_one(index++, values), ...);
        return *this;
    }
    // True while there is a row to read.
    bool Step();
    // Runs a statement that returns no rows.
    void Run();
    std::int64_t Int(int column) const;
    std::string Text(int column) const;
    std::string Bytes(int column) const;
    // Ends a run early, so that a read left open does not hold the database's snapshot.
    void Reset();

private:
    void Bind_one(int index, const std::string& value);
    void Bind_one(int index, std::int64_t value);
    void Bind_one(int index, Sqlite_blob value);

    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

// Throws with SQLite's message when a call failed.
void Check_sqlite(sqlite3* db, int result, const char* what);

}  // namespace services
