/*
 * Holds the client in use and implements the in-memory account. The client lives in an engine
 * module: Initialize() or Install() fills it, Current() falls back to a signed-out local account,
 * and the end of a frame pumps both. The local account works out its answer during the call,
 * queues the callback in due_ and runs it from Pump(), so callers do not hear back inside their
 * own call.
 */
#include "sdk/gameservices/Game_services_client.h"

#include <algorithm>
#include <map>

#include "engine/core/Log.h"
#ifndef __EMSCRIPTEN__
#include "sdk/gameservices/Http_client.h"
#endif

namespace gameservices {

namespace {

struct Services : kv::EngineModule {
    std::unique_ptr<Client> client;
    // What Current() hands out before any client is set up: signed out, and it stays so.
    Local_client signed_out;
    void endOfFrame() override
    {
        if (client) client->Pump();
        // Pumped even when a client is set, because callbacks asked of the fallback before the
        // set-up may still be queued.
        signed_out.Pump();
    }
};

Services& services() { return kv::Engine::Get().module<Services>(); }

}  // namespace

void Client::Debug(const std::string& line) const
{
    if (debug_log_) kv::Log::Write("Game services: " + line);
}

void Local_client::Authenticate(std::function<void(bool)> done)
{
    // The flag changes at once, though the callback waits for Pump(). A refused attempt also signs
    // out an account that was signed in.
    signed_in_ = Accept_sign_in;
    due_.push_back([done = std::move(done), ok = signed_in_] {
        if (done) done(ok);
    });
}

void Local_client::Add_entry(const std::string& leaderboard, Entry entry) { Keep_best(leaderboard, std::move(entry)); }

// Keeps one entry per player, the lowest score being the best. With 900 on the board, a report of
// 900 or 950 changes nothing, while 870 removes the old entry and goes in at its new place.
void Local_client::Keep_best(const std::string& leaderboard, Entry entry)
{
    auto& board = Board(leaderboard);
    auto kept = std::find_if(board.begin(), board.end(), [&](const Entry& e) { return e.player_id == entry.player_id; });
    if (kept != board.end()) {
        if (kept->score <= entry.score) return;
        board.erase(kept);
    }
    // Finds the first strictly greater score, so an equal time lands behind the earlier one: a new
    // 50 goes between 50 and 60. The search needs a sorted board, which holds because entries are
    // inserted nowhere else.
    auto after = std::upper_bound(board.begin(), board.end(), entry.score,
                                  [](std::int64_t score, const Entry& e) { return score < e.score; });
    board.insert(after, std::move(entry));
}

void Local_client::Report_score(std::int64_t score, const std::string& leaderboard, kv::Files::Bytes log,
                                std::function<void(bool)> done)
{
    // A signed-out account has nowhere to put the score.
    const bool taken = signed_in_ && !leaderboard.empty();
    // The log is copied here because the next statement moves it away. The empty braces are the
    // ghost: the player's own runs have none to download.
    if (taken) Keep_best(leaderboard, {Own_player_id, Player_name(), score, log, {}});
    (taken ? Reported : Refused).push_back({leaderboard, score, std::move(log)});
    Debug("score " + std::to_string(score) + (taken ? " reported to " : " refused for ") + "'" + leaderboard + "'");
    due_.push_back([done = std::move(done), taken] {
        if (done) done(taken);
    });
}

void Local_client::Load_leaderboard(const std::string& leaderboard, int count,
                                    std::function<void(const Leaderboard_page&)> done)
{
    Leaderboard_page page;
    page.leaderboard = leaderboard;
    page.ok = true;
    // An unknown name creates an empty board, so the page is still ok, with a total of 0.
    const auto& board = Board(leaderboard);
    page.total = static_cast<std::int64_t>(board.size());
    // Goes on past count to find the player's own place: with count 3 and the player seventh, top
    // gets three entries and own gets rank 7.
    for (size_t i = 0; i < board.size(); ++i) {
        const Entry& e = board[i];
        const Leaderboard_entry entry{static_cast<std::int64_t>(i) + 1, e.player_id, e.name, e.score, !e.ghost.empty()};
        if (static_cast<int>(i) < count) page.top.push_back(entry);
        if (signed_in_ && e.player_id == Own_player_id) page.own = entry;
    }
    due_.push_back([done = std::move(done), page] {
        if (done) done(page);
    });
}

void Local_client::Download_entry_file(const std::string& leaderboard, const std::string& player_id, Entry_file file,
                                       std::function<void(const Download&)> done)
{
    Download download;
    const auto& board = Board(leaderboard);
    auto entry = std::find_if(board.begin(), board.end(), [&](const Entry& e) { return e.player_id == player_id; });
    if (entry != board.end()) download.bytes = file == Entry_file::Ghost ? entry->ghost : entry->log;
    // Empty bytes stand for no file, so a missing entry and an entry without that file end in the
    // same error.
    download.ok = !download.bytes.empty();
    if (!download.ok) download.error = file == Entry_file::Ghost ? "the entry has no ghost" : "the entry has no log";
    due_.push_back([done = std::move(done), download] {
        if (done) done(download);
    });
}

void Local_client::Pump()
{
    // Taken out of due_ before running, so a callback may ask for something new: that answer is
    // queued in the emptied list and waits for the next Pump().
    std::vector<std::function<void()>> due;
    due.swap(due_);
    for (auto& callback : due) callback();
}

// A client that already exists is returned as it is, and the configuration passed in is then
// ignored.
Client& Initialize(const Client_configuration& configuration)
{
    auto& s = services();
#ifdef __EMSCRIPTEN__
    // No HTTP client in the browser build yet: an account that stays signed out.
    (void)configuration;
    if (!s.client) s.client = std::make_unique<Local_client>();
#else
    if (!s.client) s.client = std::make_unique<Http_client>(configuration);
#endif
    return *s.client;
}

Client& Current()
{
    auto& s = services();
    return s.client ? *s.client : s.signed_out;
}

// Before any client is set this is the signed-out fallback, not null.
Local_client* Local() { return dynamic_cast<Local_client*>(&Current()); }

// The former client is destroyed here, so references taken from Current() or Initialize() must not
// be used afterwards. Passing null brings the fallback back.
void Install(std::unique_ptr<Client> client) { services().client = std::move(client); }

}  // namespace gameservices
