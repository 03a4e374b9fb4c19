#pragma once
// The client of the game services over HTTP. Every call to the service runs on the client's
// worker thread; its result comes back on the main thread when the engine pumps the client.
// The sign-in is kept in the data folder, owner-only, and forgotten on sign-out.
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
    void Pump() override { worker_.Deliver(); }

    // Calls under way or waiting to be delivered.
    size_t Busy() const { return worker_.Busy(); }

private:
    // A newer sign-in (or a fresh account) came back from the service: keep it.
    void Keep(const Credentials& credentials);

    Service_connection connection_;
    std::string file_;
    Credentials credentials_;
    bool signed_in_ = false;
    std::vector<std::function<void(bool)>> waiting_for_sign_in_;
    // Last, so the thread is stopped before the rest goes.
    Worker worker_;
};

}  // namespace gameservices
