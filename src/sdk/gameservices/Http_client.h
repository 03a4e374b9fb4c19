#pragma once
// The client of the game services over HTTP. Every call to the service runs on the client's
// worker thread; its result comes back on the main thread when the engine pumps the client.
// The sign-in is kept in the data folder, owner-only, and forgotten on sign-out.
#include <chrono>

#include "sdk/gameservices/Credentials.h"
#include "sdk/gameservices/Game_services_client.h"
#include "sdk/gameservices/Service_connection.h"
#include "sdk/gameservices/Worker.h"

namespace gameservices {

class Http_client : public Client {
public:
    explicit Http_client(Client_configuration configuration);

    bool Authenticated() const override { return signed_in_; }
    void Authenticate(std::function<void(bool)> done) override;
    void Sign_out() override;
    void Report_score(std::int64_t score, const std::string& leaderboard, kv::Files::Bytes log,
                      std::function<void(bool)> done) override;
    void Load_leaderboard(const std::string& leaderboard, int count,
                          std::function<void(const Leaderboard_page&)> done) override;
    void Download_entry_file(const std::string& leaderboard, const std::string& player_id, Entry_file file,
                             std::function<void(const Download&)> done) override;
    std::string Player_name() const override { return credentials_.name; }
    void Pump() override;

    // Calls under way, waiting to be delivered or to be sent again.
    size_t Busy() const { return worker_.Busy() + retries_.size(); }

private:
    struct Report_call {
        std::int64_t score = 0;
        std::string leaderboard;
        kv::Files::Bytes log;
        std::function<void(bool)> done;
        int retries = 0;  // so far
    };
    struct Retry {
        std::chrono::steady_clock::time_point due;
        Report_call call;
    };
    void Send(Report_call call);

    // A newer sign-in (or a fresh account) came back from the service: keep it.
    void Keep(const Credentials& credentials);

    Service_connection connection_;
    int report_retries_;
    float report_retry_seconds_;
    std::vector<Retry> retries_;
    std::string file_;
    Credentials credentials_;
    bool signed_in_ = false;
    std::vector<std::function<void(bool)>> waiting_for_sign_in_;
    // Last, so the thread is stopped before the rest goes.
    Worker worker_;
};

}  // namespace gameservices
