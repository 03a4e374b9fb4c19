#pragma once
// The game-services account as the game sees it: the signed-in flag, sign-in and sign-out,
// the leaderboard screen and score reports. The local client stands in until the real
// account service is wired up; it keeps every accepted report so tests can read them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace gameservices {

class Client {
public:
    virtual ~Client() = default;
    virtual bool Authenticated() const = 0;
    virtual void Authenticate(std::function<void(bool success)> done) = 0;
    virtual void Sign_out() = 0;
    virtual void Show_leaderboards() = 0;
    // The callback hears whether the score was taken.
    virtual void Report_score(std::int64_t score, const std::string& leaderboard,
                              std::function<void(bool success)> done) = 0;
};

struct Reported_score {
    std::string leaderboard;
    std::int64_t score = 0;
};

class Local_client : public Client {
public:
    // Whether a sign-in attempt succeeds; off until there is an account behind it.
    bool Accept_sign_in = false;
    std::vector<Reported_score> Reported;
    std::vector<Reported_score> Refused;
    int Leaderboard_screens_shown = 0;

    bool Authenticated() const override { return signed_in_; }
    void Authenticate(std::function<void(bool)> done) override;
    void Sign_out() override { signed_in_ = false; }
    void Show_leaderboards() override;
    void Report_score(std::int64_t score, const std::string& leaderboard, std::function<void(bool)> done) override;

private:
    bool signed_in_ = false;
};

// The client of this run (a local one unless another is installed).
struct Services : kv::EngineModule {
    std::unique_ptr<Client> client = std::make_unique<Local_client>();
};
Client& Current();
// The local client, or null when another one is installed.
Local_client* Local();
void Install(std::unique_ptr<Client> client);

}  // namespace gameservices
