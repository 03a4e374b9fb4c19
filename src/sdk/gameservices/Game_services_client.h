#pragma once
// The game-services account as the game sees it: the signed-in flag, sign-in and sign-out,
// the leaderboard screen, leaderboard pages and score reports. Callbacks arrive on the main
// thread, at the end of a frame, never from inside the call that asked.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "sdk/gameservices/Client_configuration.h"
#include "sdk/gameservices/Leaderboard_page.h"

namespace gameservices {

class Client {
public:
    virtual ~Client() = default;
    virtual bool Authenticated() const = 0;
    virtual void Authenticate(std::function<void(bool success)> done) = 0;
    virtual void Sign_out() = 0;
    // The callback hears whether the score was taken.
    virtual void Report_score(std::int64_t score, const std::string& leaderboard,
                              std::function<void(bool success)> done) = 0;
    // The best `count` places and, when signed in, the player's own.
    virtual void Load_leaderboard(const std::string& leaderboard, int count,
                                  std::function<void(const Leaderboard_page&)> done) = 0;
    virtual std::string Player_name() const = 0;
    // Runs the callbacks that are due; the engine calls it once a frame.
    virtual void Pump() {}

    // The screen is the game's own: it tells the client how to open it.
    void Set_leaderboard_screen(std::function<void()> open) { open_screen_ = std::move(open); }
    void Show_leaderboards()
    {
        if (Authenticated() && open_screen_) open_screen_();
    }
    void Set_debug_log(bool on) { debug_log_ = on; }

protected:
    void Debug(const std::string& line) const;

private:
    std::function<void()> open_screen_;
    bool debug_log_ = false;
};

// An account kept in memory, for tests and for runs without a service: it signs in when
// told to and ranks its own reports.
class Local_client : public Client {
public:
    struct Reported_score {
        std::string leaderboard;
        std::int64_t score = 0;
    };
    // Whether a sign-in attempt succeeds.
    bool Accept_sign_in = false;
    std::vector<Reported_score> Reported;
    std::vector<Reported_score> Refused;

    bool Authenticated() const override { return signed_in_; }
    void Authenticate(std::function<void(bool)> done) override;
    void Sign_out() override { signed_in_ = false; }
    void Report_score(std::int64_t score, const std::string& leaderboard, std::function<void(bool)> done) override;
    void Load_leaderboard(const std::string& leaderboard, int count,
                          std::function<void(const Leaderboard_page&)> done) override;
    std::string Player_name() const override { return "Local rider"; }
    void Pump() override;

private:
    bool signed_in_ = false;
    std::vector<std::function<void()>> due_;
};

// Builds the client for the configuration, unless one was installed before (tests do).
Client& Initialize(const Client_configuration& configuration);
// The client of this run: the installed or initialised one, else a local one, signed out.
Client& Current();
// The local client, or null when another one is in use.
Local_client* Local();
void Install(std::unique_ptr<Client> client);

}  // namespace gameservices
