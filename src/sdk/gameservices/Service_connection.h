#pragma once
// The calls to the game services' HTTP API, each blocking until the answer or the timeout.
// Only the client's worker thread makes them.
#include <cstdint>
#include <string>

#include "sdk/gameservices/Client_configuration.h"
#include "sdk/gameservices/Credentials.h"
#include "sdk/gameservices/Game_services_client.h"
#include "sdk/gameservices/Leaderboard_page.h"

namespace gameservices {

struct Sign_in_outcome {
    bool ok = false;
    std::string error;
    Credentials credentials;  // as they stand after the attempt
};

struct Report_outcome {
    bool ok = false;
    std::string error;
    Credentials credentials;  // a new sign-in, when the old one had expired on the way
    std::int64_t best = 0;
    std::int64_t rank = 0;
    bool busy = false;  // the service asks to come back later
};

class Service_connection {
public:
    explicit Service_connection(Client_configuration configuration) : configuration_(std::move(configuration)) {}

    // The current sign-in if it still holds; else a new one with the device key; else a
    // new account. Unreachable: fails and keeps what the device had.
    Sign_in_outcome Sign_in(Credentials credentials) const;
    // The log goes along when there is one: the service replays it to check the time.
    Report_outcome Report(Credentials credentials, const std::string& leaderboard, std::int64_t score,
                          const kv::Files::Bytes& log) const;
    Leaderboard_page Load(const std::string& leaderboard, int count, const std::string& player_id) const;
    Download Fetch(const std::string& leaderboard, const std::string& player_id, Entry_file file) const;
    // Ends the sign-in on the server too; the device forgets it whatever the answer.
    void Sign_out(const std::string& token) const;

private:
    struct Answer;
    Answer Call(const std::string& method, const std::string& path, const std::string& body,
                const std::string& token) const;
    // A new sign-in for the device's account, or a new account when the service knows it not.
    Sign_in_outcome Renew(Credentials credentials) const;

    Client_configuration configuration_;
};

}  // namespace gameservices
