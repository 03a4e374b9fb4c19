#include "sdk/gameservices/Game_services_client.h"

#include "engine/core/Log.h"

namespace gameservices {

void Local_client::Authenticate(std::function<void(bool)> done)
{
    signed_in_ = Accept_sign_in;
    if (done) done(signed_in_);
}

void Local_client::Show_leaderboards()
{
    if (signed_in_) ++Leaderboard_screens_shown;
}

void Local_client::Report_score(std::int64_t score, const std::string& leaderboard, std::function<void(bool)> done)
{
    // A signed-out account has nowhere to put the score.
    if (!signed_in_ || leaderboard.empty()) {
        Refused.push_back({leaderboard, score});
        kv::Log::Write("Score " + std::to_string(score) + " refused for leaderboard '" + leaderboard + "'");
        if (done) done(false);
        return;
    }
    Reported.push_back({leaderboard, score});
    kv::Log::Write("Score " + std::to_string(score) + " reported to " + leaderboard);
    if (done) done(true);
}

Client& Current() { return *kv::Engine::Get().module<Services>().client; }
Local_client* Local() { return dynamic_cast<Local_client*>(&Current()); }
void Install(std::unique_ptr<Client> client) { kv::Engine::Get().module<Services>().client = std::move(client); }

}  // namespace gameservices
