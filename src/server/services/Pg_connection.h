#pragma once
// One PostgreSQL connection: statements are prepared once by name and only ever run with bound
// values. A connection that drops is taken up again, with a logged, spaced-out retry, and its
// statements are prepared anew.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

struct pg_conn;
struct pg_result;

namespace services {

// The server went away; the operation may be run again once the connection is back.
class Pg_connection_lost : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Pg_result {
public:
    explicit Pg_result(pg_result* result) : result_(result) {}
    ~Pg_result();
    Pg_result(Pg_result&& other) noexcept : result_(std::exchange(other.result_, nullptr)) {}
    Pg_result(const Pg_result&) = delete;
    Pg_result& operator=(const Pg_result&) = delete;

    int Rows() const;
    std::int64_t Int(int row, int column) const;
    std::string Text(int row, int column) const;
    // A bytea column, as the bytes it holds.
    std::string Bytes(int row, int column) const;

private:
    pg_result* result_;
};

class Pg_connection {
public:
    using Log = std::function<void(const std::string&)>;
    // Throws when the server cannot be reached or refuses the sign-in.
    Pg_connection(std::string url, Log log);
    ~Pg_connection();
    Pg_connection(const Pg_connection&) = delete;
    Pg_connection& operator=(const Pg_connection&) = delete;

    // Prepares now and again after every reconnect.
    void Prepare(const char* name, const char* sql);
    // Runs a prepared statement; the values go to $1, $2, ... as text.
    Pg_result Run(const char* name, const std::vector<std::string>& values);
    // Fixed SQL with no values in it: transactions and the schema.
    Pg_result Exec(const char* sql);

    // Runs `operation` and, when the connection drops under it, reconnects and runs it once more.
    template <class Operation>
    auto Retrying(Operation&& operation)
    {
        try {
            return operation();
        } catch (const Pg_connection_lost&) {
            Reconnect();
            return operation();
        }
    }

private:
    void Connect();
    void Reconnect();
    // The result, or an exception with the server's message when it failed.
    Pg_result Checked(pg_result* result, const char* what);
    [[noreturn]] void Fail(const char* what);

    std::string url_;
    Log log_;
    pg_conn* conn_ = nullptr;
    std::vector<std::pair<std::string, std::string>> statements_;
};

// A transaction that rolls back unless committed.
class Pg_transaction {
public:
    explicit Pg_transaction(Pg_connection& connection) : connection_(connection) { connection_.Exec("BEGIN"); }
    ~Pg_transaction();
    void Commit()
    {
        connection_.Exec("COMMIT");
        done_ = true;
    }

private:
    Pg_connection& connection_;
    bool done_ = false;
};

std::string Pg_text(std::int64_t value);
// Bytes as a bytea value in text form (hex), for a statement's values.
std::string Pg_bytea(const std::string& bytes);

}  // namespace services
