/*
 * Runs prepared statements and plain SQL over one libpq connection, with results that free
 * themselves and failures thrown as exceptions. Prepared statements belong to a server session, so
 * Prepare also remembers each one and Connect prepares them again on a new session. Run and Exec
 * pass their results through Checked, which sends failures to Fail. Neither reconnects by itself:
 * a lost connection is thrown as Pg_connection_lost, and Reconnect is a separate call.
 */
#include "server/services/Pg_connection.h"

#include <libpq-fe.h>

#include <chrono>
#include <thread>

namespace services {

namespace {
constexpr int Reconnect_attempts = 5;
constexpr auto First_retry_delay = std::chrono::milliseconds(100);
}  // namespace

Pg_result::~Pg_result() { PQclear(result_); }
int Pg_result::Rows() const { return PQntuples(result_); }
// libpq gives a null column as an empty string: Text returns "", while Int throws from stoll.
std::int64_t Pg_result::Int(int row, int column) const { return std::stoll(PQgetvalue(result_, row, column)); }
std::string Pg_result::Text(int row, int column) const { return PQgetvalue(result_, row, column); }

std::string Pg_result::Bytes(int row, int column) const
{
    size_t size = 0;
    unsigned char* bytes =
        PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(result_, row, column)), &size);
    if (!bytes) throw std::bad_alloc();
    std::string out(reinterpret_cast<const char*>(bytes), size);
    PQfreemem(bytes);
    return out;
}

std::string Pg_text(std::int64_t value) { return std::to_string(value); }

// Writes bytea's hex form: bytes 0x0A 0xFF become \x0aff. Run passes values as C strings, which
// would end at a raw zero byte.
std::string Pg_bytea(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text = "\\x";
    text.reserve(2 + bytes.size() * 2);
    for (unsigned char b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

Pg_connection::Pg_connection(std::string url, Log log) : url_(std::move(url)), log_(std::move(log))
{
    Connect();
}

Pg_connection::~Pg_connection() { PQfinish(conn_); }

void Pg_connection::Connect()
{
    // Ends the old session, and with it any transaction still open there.
    PQfinish(conn_);
    conn_ = PQconnectdb(url_.c_str());
    if (PQstatus(conn_) != CONNECTION_OK) {
        // libpq's message names the host and the reason, never the password.
        std::string message = PQerrorMessage(conn_);
        while (!message.empty() && message.back() == '\n') message.pop_back();
        throw Pg_connection_lost("cannot reach the database: " + message);
    }
    // The server's notices ("already exists, skipping") are no faults; keep them off stderr.
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    for (const auto& [name, sql] : statements_)
        Checked(PQprepare(conn_, name.c_str(), sql.c_str(), 0, nullptr), name.c_str());
}

// Sleeps 100, 200, 400 and 800 ms between its five attempts, 1.5 s in all, and rethrows the fifth
// failure. Only a lost connection is retried; a statement the server refuses to prepare again ends
// the loop at once.
void Pg_connection::Reconnect()
{
    auto delay = First_retry_delay;
    for (int attempt = 1;; ++attempt) {
        if (log_) log_("database connection lost; reconnecting, attempt " + std::to_string(attempt));
        try {
            Connect();
            if (log_) log_("database connection back");
            return;
        } catch (const Pg_connection_lost&) {
            if (attempt == Reconnect_attempts) throw;
        }
        std::this_thread::sleep_for(delay);
        delay *= 2;
    }
}

void Pg_connection::Fail(const char* what)
{
    std::string message = std::string(what) + ": " + PQerrorMessage(conn_);
    if (PQstatus(conn_) == CONNECTION_BAD) throw Pg_connection_lost(message);
    throw std::runtime_error(message);
}

void Pg_connection::Prepare(const char* name, const char* sql)
{
    // Recorded before it is sent, so a connection lost during the call below still leaves it for
    // Connect to prepare.
    statements_.emplace_back(name, sql);
    Checked(PQprepare(conn_, name, sql, 0, nullptr), name);
}

Pg_result Pg_connection::Checked(pg_result* result, const char* what)
{
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        // Freed here because Fail throws; the message survives, as Fail reads it from the
        // connection.
        PQclear(result);
        Fail(what);
    }
    return Pg_result(result);
}

Pg_result Pg_connection::Run(const char* name, const std::vector<std::string>& values)
{
    std::vector<const char*> texts;
    for (const auto& v : values) texts.push_back(v.c_str());
    return Checked(PQexecPrepared(conn_, name, static_cast<int>(texts.size()), texts.data(), nullptr, nullptr, 0), name);
}

Pg_result Pg_connection::Exec(const char* sql)
{
    return Checked(PQexec(conn_, sql), "query");
}

// Leaving the scope with done_ unset, as an exception does, rolls back. Errors are swallowed
// because a throw during unwinding would terminate the program.
Pg_transaction::~Pg_transaction()
{
    // After a lost connection there is nothing to roll back; the server already did.
    if (!done_) try {
            connection_.Exec("ROLLBACK");
        } catch (const std::exception&) {
        }
}

}  // namespace services
