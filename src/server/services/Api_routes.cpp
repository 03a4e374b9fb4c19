/*
 * Registers the HTTP endpoints for accounts, sessions, leaderboards and race files on an httplib
 * server. Every route runs inside Guarded, and handlers throw Api_error at the first failed check,
 * so they pass no error codes around. Identity goes from the Authorization header through
 * Bearer_token and Secret_hash to the store's session lookup. A reported time passes the sign-in,
 * the board, the body's checks and, where enabled, a replay before it is stored. The routes share
 * one Api_context, which must live as long as the server handles requests.
 */
#include "server/services/Api_routes.h"

#include <httplib.h>

#include "server/services/Api_context.h"
#include "server/services/Display_name.h"
#include "server/services/Json_request.h"
#include "server/services/Secrets.h"

namespace services {

namespace {

using nlohmann::json;

constexpr size_t Max_player_id = 32;
constexpr int Max_page = 100;

void Reply(httplib::Response& res, int status, const json& body)
{
    // dump() throws on a string that is not valid UTF-8; coming from a handler, that ends in
    // Guarded's 500, which overwrites the status set here.
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

// The `score` clients see is the entry's time in milliseconds. nlohmann reads a brace list as an
// object only when each element is a pair starting with a string, so a new row must keep that
// shape or the result turns into an array.
json To_json(const Board_entry& entry)
{
    return {{"rank", entry.rank},
            {"player_id", entry.player_id},
            {"name", entry.name},
            {"score", entry.time_ms},
            {"has_ghost", entry.has_ghost}};
}

json To_json(const std::vector<Board_entry>& entries)
{
    // Started as an array so that no entries gives `[]`; a default json would be sent as `null`.
    json list = json::array();
    for (const auto& entry : entries) list.push_back(To_json(entry));
    return list;
}

// Every handler answers a bad request with its status and a message, and a fault of ours
// with a 500 that says nothing about the inside. Bodies are capped per route: only a report
// carries a race's log.
template <class Handler>
httplib::Server::Handler Guarded(Api_context& context, Handler handler, size_t max_body = 0)
{
    // Zero stands for the general cap. The limit is settled here, at registration, and not read
    // again per request.
    if (!max_body) max_body = context.options.max_body_bytes;
    // The handler is copied in because the server keeps this closure after Add_api_routes has
    // returned; the context is only referred to.
    return [&context, handler, max_body](const httplib::Request& req, httplib::Response& res) {
        try {
            if (req.body.size() > max_body) throw Api_error(413, "the request is too large");
            handler(req, res);
        } catch (const Api_error& e) {
            // This text reaches the client word for word, so whatever a handler puts in an
            // Api_error must be fit to be read outside.
            Reply(res, e.status, {{"error", e.what()}});
        } catch (const std::exception& e) {
            if (context.options.log) context.options.log(req.method + " " + req.path + " failed: " + e.what());
            Reply(res, 500, {{"error", "the service failed; try again later"}});
        }
    };
}

std::string Bearer_token(const httplib::Request& req)
{
    // A missing header comes back as an empty string, which differs from the prefix, as does any
    // header shorter than it. The match is case-sensitive: `Bearer abc` loses its first 7
    // characters and leaves `abc`.
    const std::string header = req.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    if (header.compare(0, prefix.size(), prefix) != 0) throw Api_error(401, "sign in first");
    std::string token = header.substr(prefix.size());
    if (!Looks_like_secret(token)) throw Api_error(401, "the sign-in is unknown or has expired");
    return token;
}

// Finds the session by the hash of the token, the form in which New_session stores it. A session
// the store does not return gets the same 401 text as a malformed token.
Account Signed_in(Api_context& context, const httplib::Request& req)
{
    auto account = context.store.Account_by_session(Secret_hash(Bearer_token(req)), context.Now_ms());
    if (!account) throw Api_error(401, "the sign-in is unknown or has expired");
    return *account;
}

const Leaderboard& Board(Api_context& context, const std::string& id)
{
    const Leaderboard* board = context.catalogue.Find(id);
    if (!board) throw Api_error(404, "there is no such leaderboard");
    return *board;
}

// The store gets only the token's hash, so the client must keep the token from this answer. One
// clock reading serves both start and expiry: with now at 1000 and a lifetime of 5000, expires_at
// is 6000.
json New_session(Api_context& context, const Account& account)
{
    const std::string token = New_secret();
    const std::int64_t now = context.Now_ms(), expires_at = now + context.options.session_lifetime_ms;
    context.store.Create_session(Secret_hash(token), account.player_id, expires_at, now);
    return {{"player_id", account.player_id}, {"name", account.name}, {"token", token}, {"expires_at", expires_at}};
}

void Create_account(Api_context& context, const httplib::Request& req, httplib::Response& res)
{
    // An empty body is allowed and means that no name was chosen; it must not reach Parse_object,
    // which is for bodies that hold something.
    const json body = req.body.empty() ? json::object() : Parse_object(req.body);
    Account account{New_player_id(), ""};
    if (body.contains("name")) {
        account.name = Required_string(body, "name", Display_name::Max_length);
        if (auto why = Display_name::Refusal(account.name)) throw Api_error(400, *why);
    } else {
        account.name = Display_name::For_player(account.player_id);
    }
    const std::string device_key = New_secret();
    // The account is stored before New_session files a session under its player id. Only the hash
    // of the device key is stored, so the client needs the key from this answer to sign in again
    // through Create_session.
    context.store.Create_account(account, Secret_hash(device_key), context.Now_ms());
    json answer = New_session(context, account);
    answer["device_key"] = device_key;
    Reply(res, 201, answer);
}

void Create_session(Api_context& context, const httplib::Request& req, httplib::Response& res)
{
    const json body = Parse_object(req.body);
    const std::string player_id = Required_string(body, "player_id", Max_player_id);
    const std::string device_key = Required_string(body, "device_key", 64);
    std::optional<Account> account;
    // A key of the wrong shape is not looked up: `account` stays empty, and the answer is the same
    // 401 as for an unknown player or a wrong key.
    if (Looks_like_secret(device_key)) account = context.store.Account_by_device_key(player_id, Secret_hash(device_key));
    if (!account) throw Api_error(401, "unknown player or device key");
    Reply(res, 201, New_session(context, *account));
}

// The report's race raced again by the game: its files when the replay gives the time.
Race_files Replayed_race(Api_context& context, const Leaderboard& board, const json& body, std::int64_t score)
{
    const auto it = body.find("log");
    if (it == body.end()) throw Api_error(422, "the replay was refused: no log came with the time");
    // Without this check get_ref would throw a json type error on, say, a number, and the client's
    // mistake would be answered as a 500.
    if (!it->is_string()) throw Api_error(400, "\"log\" must be a string");
    const auto log = Base64_bytes(it->get_ref<const std::string&>());
    if (!log) throw Api_error(422, "the replay was refused: the log is not base64");
    if (log->empty()) throw Api_error(422, "the replay was refused: no log came with the time");
    // A board without a scene is a fault of the catalogue, not of the report, hence a
    // runtime_error: Guarded logs it and answers 500.
    if (board.scene.empty()) throw std::runtime_error("leaderboard " + board.id + " names no scene to replay");
    Replay_verdict verdict = context.replays.Check(*log, board.scene, score);
    switch (verdict.outcome) {
    // Moved explicitly because a member of a local variable is otherwise copied on return.
    case Replay_verdict::Outcome::accepted: return std::move(verdict.files);
    case Replay_verdict::Outcome::refused: throw Api_error(422, "the replay was refused: " + verdict.reason);
    case Replay_verdict::Outcome::busy: throw Api_error(503, "the replay queue is full; try again later");
    // Leaves the switch for the lines below, where the reason goes to the log and the client hears
    // only a 503.
    case Replay_verdict::Outcome::unavailable: break;
    }
    if (context.options.log) context.options.log("replay worker unavailable: " + verdict.reason);
    throw Api_error(503, "no replay worker is available; try again later");
}

void Report_score(Api_context& context, const httplib::Request& req, httplib::Response& res)
{
    const Account account = Signed_in(context, req);
    const Leaderboard& board = Board(context, req.matches[1]);
    const json body = Parse_object(req.body);
    const std::string player_id = Required_string(body, "player_id", Max_player_id);
    const std::int64_t score = Required_integer(body, "score");
    if (player_id != account.player_id) throw Api_error(403, "a score can only be reported for the signed-in player");
    // Checked before the replay, so a time the board rules out does not cost one.
    if (auto why = Leaderboard_catalogue::Refusal(board, score)) throw Api_error(422, "the time is refused: " + *why);
    // With replays off, the body's `log` is not looked at and the time is stored with empty files.
    const Race_files files = context.replays.Enabled() ? Replayed_race(context, board, body, score) : Race_files{};
    const Report_result result =
        context.store.Report_time(board.id, account.player_id, score, context.Now_ms(), files);
    // `accepted` is true for every report that gets this far, improved or not. `best` and `rank`
    // come from the store's result, so `best` need not be the time just sent.
    Reply(res, 200,
          {{"accepted", true}, {"improved", result.improved}, {"best", result.best.time_ms}, {"rank", result.best.rank}});
}

void Leaderboard_page(Api_context& context, const httplib::Request& req, httplib::Response& res)
{
    const Leaderboard& board = Board(context, req.matches[1]);
    const int limit = Query_number(req.get_param_value("limit"), "limit", 1, Max_page, 10);
    const int around = Query_number(req.get_param_value("around"), "around", 0, Max_page / 2, 2);
    json answer = {{"id", board.id},
                   {"track", board.track},
                   {"total", context.store.Entry_count(board.id)},
                   {"entries", To_json(context.store.Top(board.id, limit))},
                   {"player", nullptr},
                   {"around", json::array()}};
    const std::string player_id = req.get_param_value("player");
    if (player_id.size() > Max_player_id) throw Api_error(400, "player is too long");
    if (!player_id.empty()) {
        // A player without an entry is no error: the page still goes out with `player` null and
        // `around` an empty array.
        if (auto entry = context.store.Entry_of(board.id, player_id)) {
            answer["player"] = To_json(*entry);
            answer["around"] = To_json(context.store.Around(board.id, player_id, around));
        }
    }
    Reply(res, 200, answer);
}

// A board entry's log or ghost, as the game wrote it; public, as the page is.
void Entry_file(Api_context& context, const httplib::Request& req, httplib::Response& res, Race_file which)
{
    const Leaderboard& board = Board(context, req.matches[1]);
    const std::string player_id = req.matches[2];
    const char* const none = which == Race_file::log ? "this entry has no log" : "this entry has no ghost";
    // A player id that is too long gets the same 404 as an absent file, whereas Leaderboard_page
    // answers it with a 400.
    if (player_id.size() > Max_player_id) throw Api_error(404, none);
    auto bytes = context.store.Entry_file(board.id, player_id, which);
    if (!bytes) throw Api_error(404, none);
    res.status = 200;
    res.set_content(std::move(*bytes), "application/octet-stream");
}

void List_leaderboards(Api_context& context, httplib::Response& res)
{
    json boards = json::array();
    // The store is asked for a count once per board, so the cost of this answer grows with the
    // catalogue.
    for (const auto& board : context.catalogue.boards())
        boards.push_back({{"id", board.id},
                          {"track", board.track},
                          {"minimum_time_ms", board.minimum_time_ms},
                          {"total", context.store.Entry_count(board.id)}});
    Reply(res, 200, {{"leaderboards", boards}});
}

}  // namespace

void Add_api_routes(httplib::Server& http, Api_context& context)
{
    using Req = const httplib::Request&;
    using Res = httplib::Response&;
    http.Post("/api/accounts", Guarded(context, [&](Req req, Res res) { Create_account(context, req, res); }));
    http.Post("/api/sessions", Guarded(context, [&](Req req, Res res) { Create_session(context, req, res); }));
    // Uses Bearer_token and not Signed_in, so the session is not looked up first: a well-formed
    // token gets a 204 even when it belongs to no session.
    http.Delete("/api/sessions", Guarded(context, [&](Req req, Res res) {
                    context.store.Delete_session(Secret_hash(Bearer_token(req)));
                    res.status = 204;
                }));
    http.Get("/api/me", Guarded(context, [&](Req req, Res res) {
                 const Account account = Signed_in(context, req);
                 Reply(res, 200, {{"player_id", account.player_id}, {"name", account.name}});
             }));
    http.Get("/api/leaderboards", Guarded(context, [&](Req, Res res) { List_leaderboards(context, res); }));
    // `[^/]+` keeps the id to one path segment and httplib matches the whole path, so
    // `/api/leaderboards/x/scores` does not land here. The id is matches[1], since matches[0] is
    // the full path.
    http.Get(R"(/api/leaderboards/([^/]+))",
             Guarded(context, [&](Req req, Res res) { Leaderboard_page(context, req, res); }));
    http.Post(R"(/api/leaderboards/([^/]+)/scores)",
              Guarded(context, [&](Req req, Res res) { Report_score(context, req, res); },
                      context.options.max_report_bytes));
    http.Get(R"(/api/leaderboards/([^/]+)/entries/([^/]+)/log)",
             Guarded(context, [&](Req req, Res res) { Entry_file(context, req, res, Race_file::log); }));
    http.Get(R"(/api/leaderboards/([^/]+)/entries/([^/]+)/ghost)",
             Guarded(context, [&](Req req, Res res) { Entry_file(context, req, res, Race_file::ghost); }));
}

}  // namespace services
