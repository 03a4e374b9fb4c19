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
    signed_in_ = Accept_sign_in;
    due_.push_back([done = std::move(done), ok = signed_in_] {
        if (done) done(ok);
    });
}

void Local_client::Report_score(std::int64_t score, const std::string& leaderboard, std::function<void(bool)> done)
{
    // A signed-out account has nowhere to put the score.
    const bool taken = signed_in_ && !leaderboard.empty();
    (taken ? Reported : Refused).push_back({leaderboard, score});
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
    std::int64_t best = -1;
    for (const auto& r : Reported)
        if (r.leaderboard == leaderboard && (best < 0 || r.score < best)) best = r.score;
    if (best >= 0) {
        page.total = 1;
        Leaderboard_entry own{1, "local", Player_name(), best};
        if (count > 0) page.top.push_back(own);
        if (signed_in_) page.own = own;
    }
    due_.push_back([done = std::move(done), page] {
        if (done) done(page);
    });
}

void Local_client::Pump()
{
    std::vector<std::function<void()>> due;
    due.swap(due_);
    for (auto& callback : due) callback();
}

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

Local_client* Local() { return dynamic_cast<Local_client*>(&Current()); }

void Install(std::unique_ptr<Client> client) { services().client = std::move(client); }

}  // namespace gameservices
