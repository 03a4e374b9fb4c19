#pragma once
// The game-services account as the game sees it: the signed-in flag, sign-in and sign-out,
// the leaderboard screen, leaderboard pages, score reports and the runs behind board entries.
// Callbacks arrive on the main thread, at the end of a frame, never from inside the call that
// asked.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "sdk/gameservices/Client_configuration.h"
#include "sdk/gameservices/Leaderboard_page.h"

namespace gameservices {

// What can be downloaded of a board entry's run: the ghost its replay recorded, in the game's
// ghost file format, or the race's input log itself.
enum class Entry_file { Ghost, Log };

struct Download {
    bool ok = false;
    std::string error;  // why there is nothing
    kv::Files::Bytes bytes;
};

class Client {
public:
    virtual ~Client() = default;
    virtual bool Authenticated() const = 0;
    virtual void Authenticate(std::function<void(bool success)> done) = 0;
    virtual void Sign_out() = 0;
    // The callback hears whether the score was taken. `log` is the race's input log file, by
    // which the service checks the time; empty when the race kept none.
    virtual void Report_score(std::int64_t score, const std::string& leaderboard, kv::Files::Bytes log,
                              std::function<void(bool success)> done) = 0;
    // The best `count` places and, when signed in, the player's own.
    virtual void Load_leaderboard(const std::string& leaderboard, int count,
                                  std::function<void(const Leaderboard_page&)> done) = 0;
    // A file of the run behind a board entry; needs no sign-in.
    virtual void Download_entry_file(const std::string& leaderboard, const std::string& player_id, Entry_file file,
                                     std::function<void(const Download&)> done) = 0;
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
// told to and ranks its own reports among the riders put on its boards.
class Local_client : public Client {
public:
    struct Reported_score {
        std::string leaderboard;
        std::int64_t score = 0;
        kv::Files::Bytes log;
    };
    // A board entry with the files of its run; no ghost, none to download.
    struct Entry {
        std::string player_id;
        std::string name;
        std::int64_t score = 0;
        kv::Files::Bytes log, ghost;
    };
    static constexpr const char* Own_player_id = "local";

    // Whether a sign-in attempt succeeds.
    bool Accept_sign_in = false;
    std::vector<Reported_score> Reported;
    std::vector<Reported_score> Refused;

    // Another rider's best on a board, as the service would have it.
    void Add_entry(const std::string& leaderboard, Entry entry);

    bool Authenticated() const override { return signed_in_; }
    void Authenticate(std::function<void(bool)> done) override;
    void Sign_out() override { signed_in_ = false; }
    void Report_score(std::int64_t score, const std::string& leaderboard, kv::Files::Bytes log,
                      std::function<void(bool)> done) override;
    void Load_leaderboard(const std::string& leaderboard, int count,
                          std::function<void(const Leaderboard_page&)> done) override;
    void Download_entry_file(const std::string& leaderboard, const std::string& player_id, Entry_file file,
                             std::function<void(const Download&)> done) override;
    std::string Player_name() const override { return "Local rider"; }
    void Pump() override;

private:
    // Best first; equal times keep the order they were set in.
    std::vector<Entry>& Board(const std::string& leaderboard) { return boards_[leaderboard]; }
    void Keep_best(const std::string& leaderboard, Entry entry);

    bool signed_in_ = false;
    std::map<std::string, std::vector<Entry>> boards_;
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
