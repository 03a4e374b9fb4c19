/*
 * Speaks the HTTP interface of the game services: it builds paths and JSON bodies, makes the calls
 * and turns the answers into outcomes. Requests go through Call(), which reaches the HTTP library
 * by way of a shared module opened once per process. Status 0 means no answer, and the methods
 * that return a result report it as unreachable. Sign_in() tries the stored token, then Renew()
 * tries the device key or opens a new account; Report() also turns to Renew() when its token is
 * refused. Credentials are not stored here but go back in the outcome for the caller to keep.
 */
#include "sdk/gameservices/Service_connection.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/platform/loader/SharedLibrary.h"
#include "sdk/gameservices/Base64.h"
#include "sdk/gameservices/Http_exchange.h"

namespace gameservices {

using nlohmann::json;

namespace {

constexpr const char* Unreachable = "the game services cannot be reached";

// One path segment or query value, with everything but the unreserved characters escaped.
std::string Url_encoded(const std::string& text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: isalnum() must not get a negative value, and the shift below has
    // to give an index from 0 to 15. A space becomes %20 and a slash %2F, so a board name cannot
    // add a path segment.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Prefers the service's own words and adds the status: the error "full" with status 503 gives
// "full (503)". A body that is not a JSON object leaves only the number.
std::string Message_of(int status, const json& body)
{
    if (body.is_object() && body.contains("error") && body["error"].is_string())
        return body["error"].get<std::string>() + " (" + std::to_string(status) + ")";
    return "the game services answered " + std::to_string(status);
}

// A missing or mistyped field throws a json exception, on which Load() relies to reject the page.
// Only has_ghost may be absent.
Leaderboard_entry Entry_of(const json& e)
{
    // A service that checks no replays keeps no ghosts, and may not say so.
    return {e.at("rank").get<std::int64_t>(), e.at("player_id").get<std::string>(), e.at("name").get<std::string>(),
            e.at("score").get<std::int64_t>(), e.value("has_ghost", false)};
}

std::string Path_of_board(const std::string& leaderboard) { return "/api/leaderboards/" + Url_encoded(leaderboard); }

// The HTTP module beside the program, so a game copied elsewhere with it finds its own; else
// the one the build made.
std::string Http_module_path()
{
    const std::filesystem::path built = KORVANE_HTTP_MODULE;
    std::error_code error;
    // The link leads to the running program whatever the working directory is; where it cannot be
    // read, the built path serves.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return built.string();
    const std::filesystem::path beside = program.parent_path() / built.filename();
    // With an error code, exists() answers false on failure instead of throwing, which also leads
    // to the built path.
    return std::filesystem::exists(beside, error) ? beside.string() : built.string();
}

// The HTTP module, opened by the first call of the process; null when it cannot be, which
// is said once on the error stream (the log belongs to the game's thread).
decltype(&korvane_http_exchange) Http_exchange()
{
    // A local static is set up once, even when threads arrive together. A null result is
    // remembered as well, so a module that failed to open is not tried again.
    static const auto exchange = [] {
        kv::SharedLibrary module(Http_module_path().c_str());
        decltype(&korvane_http_exchange) entry = nullptr;
        if (!module.find(Http_exchange_entry_point, entry))
            std::fprintf(stderr, "korvane: no game services (%s)\n", module.error().c_str());
        return entry;
    }();
    return exchange;
}

}  // namespace

// Two readings of one answer: body for the JSON calls, raw for downloaded files, which need not be
// JSON.
struct Service_connection::Answer {
    int status = 0;  // 0: no answer
    json body;       // discarded when it is not JSON
    std::string raw;
};

Service_connection::Answer Service_connection::Call(const std::string& method, const std::string& path,
                                                    const std::string& body, const std::string& token,
                                                    int timeout_seconds) const
{
    const auto exchange = Http_exchange();
    // The empty answer has status 0, so a module that cannot be opened looks to the callers like a
    // service that does not reply.
    if (!exchange) return {};
    // The values follow the field order of Http_request. A positive timeout_seconds replaces the
    // read timeout alone; connecting and writing keep the configured one.
    Http_request request{configuration_.host, configuration_.port, method, path, token, body,
                         configuration_.timeout_seconds,
                         timeout_seconds > 0 ? timeout_seconds : configuration_.timeout_seconds,
                         configuration_.timeout_seconds};
    Http_response response;
    exchange(request, response);
    // Braced values are evaluated from left to right, so the body is parsed before it is moved
    // into raw.
    return {response.status, json::parse(response.body, nullptr, false), std::move(response.body)};
}

Sign_in_outcome Service_connection::Sign_in(Credentials credentials) const
{
    if (!credentials.token.empty()) {
        Answer me = Call("GET", "/api/me", "", credentials.token);
        // Silence says nothing about the token, so the credentials go back untouched instead of
        // being renewed.
        if (me.status == 0) return {false, Unreachable, credentials};
        // The token must also belong to the stored player. Any other answer drops it and goes on
        // to Renew().
        if (me.status == 200 && me.body.is_object() && me.body.value("player_id", "") == credentials.player_id) {
            credentials.name = me.body.value("name", credentials.name);
            return {true, "", credentials};
        }
        credentials.token.clear();
    }
    return Renew(std::move(credentials));
}

// Asks for a new session with the device key, or opens an account when there is none. Only a 401
// gives up the old account; other failures return its credentials intact, so a passing trouble of
// the service does not cost the player the account.
Sign_in_outcome Service_connection::Renew(Credentials credentials) const
{
    if (credentials.Has_account()) {
        Answer session = Call("POST", "/api/sessions",
                              json{{"player_id", credentials.player_id}, {"device_key", credentials.device_key}}.dump(), "");
        if (session.status == 0) return {false, Unreachable, credentials};
        if (session.status == 201 && session.body.is_object()) {
            credentials.token = session.body.value("token", "");
            credentials.name = session.body.value("name", credentials.name);
            return {true, "", credentials};
        }
        if (session.status != 401) return {false, Message_of(session.status, session.body), credentials};
        // The service no longer knows this device: start afresh.
        credentials = Credentials{};
    }
    // A new account needs no session call afterwards, as the answer brings the token along with
    // the id, name and device key.
    Answer account = Call("POST", "/api/accounts", "", "");
    if (account.status == 0) return {false, Unreachable, credentials};
    if (account.status != 201 || !account.body.is_object())
        return {false, Message_of(account.status, account.body), credentials};
    credentials.player_id = account.body.value("player_id", "");
    credentials.name = account.body.value("name", "");
    credentials.device_key = account.body.value("device_key", "");
    credentials.token = account.body.value("token", "");
    return {true, "", credentials};
}

Report_outcome Service_connection::Report(Credentials credentials, const std::string& leaderboard,
                                          std::int64_t score, const kv::Files::Bytes& log) const
{
    const std::string path = Path_of_board(leaderboard) + "/scores";
    // Encoded once outside the lambda, because the body may be built twice.
    const std::string encoded_log = log.empty() ? "" : Base64(log);
    // Reads credentials by reference, so the second body carries the new player id if Renew() had
    // to open another account.
    auto body = [&] {
        json b{{"player_id", credentials.player_id}, {"score", score}};
        if (!log.empty()) b["log"] = encoded_log;
        return b.dump();
    };
    Answer answer = Call("POST", path, body(), credentials.token, configuration_.report_timeout_seconds);
    if (answer.status == 401) {
        // The sign-in ran out since the last call: renew it once and try again.
        Sign_in_outcome renewed = Renew(credentials);
        if (!renewed.ok) return {false, renewed.error, renewed.credentials};
        credentials = renewed.credentials;
        // A second 401 is not renewed again but ends in the error return below.
        answer = Call("POST", path, body(), credentials.token, configuration_.report_timeout_seconds);
    }
    if (answer.status == 0) return {false, Unreachable, credentials};
    // The last value is the busy flag: only a 503 sets it, and Http_client then queues a retry.
    // The credentials go back with a failure too, so a renewal made on the way is not lost.
    if (answer.status != 200 || !answer.body.is_object())
        return {false, Message_of(answer.status, answer.body), credentials, 0, 0, answer.status == 503};
    return {true, "", credentials, answer.body.value("best", std::int64_t{0}), answer.body.value("rank", std::int64_t{0})};
}

Leaderboard_page Service_connection::Load(const std::string& leaderboard, int count, const std::string& player_id) const
{
    Leaderboard_page page;
    page.leaderboard = leaderboard;
    std::string path = Path_of_board(leaderboard) + "?limit=" + std::to_string(count);
    // For the board "a b", count 10 and player p1 the path ends in
    // a%20b?limit=10&around=0&player=p1; without a player it stops after the limit.
    if (!player_id.empty()) path += "&around=0&player=" + Url_encoded(player_id);
    Answer answer = Call("GET", path, "", "");
    if (answer.status == 0) {
        page.error = Unreachable;
        return page;
    }
    if (answer.status != 200 || !answer.body.is_object()) {
        page.error = Message_of(answer.status, answer.body);
        return page;
    }
    try {
        page.total = answer.body.at("total").get<std::int64_t>();
        for (const auto& e : answer.body.at("entries")) page.top.push_back(Entry_of(e));
        if (answer.body.contains("player") && answer.body["player"].is_object()) page.own = Entry_of(answer.body["player"]);
        page.ok = true;
    } catch (const json::exception&) {
        // The failure may come after some entries were added, so the page is built afresh and the
        // game gets no half-filled list.
        page = Leaderboard_page{};
        page.leaderboard = leaderboard;
        page.error = "the game services sent a page that cannot be read";
    }
    return page;
}

Download Service_connection::Fetch(const std::string& leaderboard, const std::string& player_id, Entry_file file) const
{
    const std::string path = Path_of_board(leaderboard) + "/entries/" + Url_encoded(player_id) +
                             (file == Entry_file::Ghost ? "/ghost" : "/log");
    Answer answer = Call("GET", path, "", "");
    Download download;
    // Takes the raw bytes, because the file's content does not have to parse as JSON.
    if (answer.status == 200 && !answer.raw.empty()) {
        download.ok = true;
        download.bytes.assign(answer.raw.begin(), answer.raw.end());
        return download;
    }
    // A 200 gets this far only when the file was empty.
    download.error = answer.status == 0     ? Unreachable
                     : answer.status == 200 ? "the game services sent an empty file"
                                            : Message_of(answer.status, answer.body);
    return download;
}

void Service_connection::Sign_out(const std::string& token) const
{
    // The answer is ignored, as Http_client has already forgotten the token when this runs.
    // Without a token there is no session to end.
    if (!token.empty()) Call("DELETE", "/api/sessions", "", token);
}

}  // namespace gameservices
