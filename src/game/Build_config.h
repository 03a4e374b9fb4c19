#pragma once
// Values fixed per build: version code, advert units, leaderboards, web addresses and the
// room service. Compiled-in defaults, overridden by assets/config.json where it sets them.
#include <array>
#include <string>
#include <vector>

#include "sdk/multiplayer/ClientSettings.h"

struct Ad_unit_ids {
    std::string production;
    std::string test;
};

// How the local house-ad provider behaves in play; tests and scripts may configure it first.
struct Ad_provider_settings {
    double Fill_rate = 1.0;
    double Load_delay = 1.0;
    bool Fail_loads = false;
    bool Fail_shows = false;
    unsigned Seed = 1;
    double Interstitial_countdown = 3.0;
    double Video_duration = 5.0;
    double Reward_amount = 1.0;
    std::string Reward_type = "Reward";
};

struct Build_config {
    std::string Version_code = "8";
    Ad_unit_ids Banner_unit{"korvane-house-banner", "korvane-test-banner"};
    Ad_unit_ids Rewarded_unit{"korvane-house-rewarded", "korvane-test-rewarded"};
    Ad_unit_ids Interstitial_unit{"korvane-house-interstitial", "korvane-test-interstitial"};
    Ad_provider_settings Ad_provider;
    std::array<std::string, 5> Leaderboard_ids{"korvane_track_1", "korvane_track_2", "korvane_track_3",
                                               "korvane_track_4", "korvane_track_5"};
    std::string Facebook_korvane_url = "https://www.facebook.com/korvanegame";
    std::string Facebook_studio_url = "https://www.facebook.com/tessmoorstudio";
    std::string Youtube_url = "https://www.youtube.com/@tessmoorstudio";
    std::string Policy_url = "https://korvane.example.org/privacy";
    std::string Store_url = "market://details?id=org.korvane.game";
    // The game services (accounts, leaderboards): their own port of the same server.
    std::string Services_host = "127.0.0.1";
    int Services_port = 5056;
    std::string Service_address = "127.0.0.1";
    int Service_port = 7350;  // korvane-server's own default
    // The lobby lists these and then "Best"; it fixes its choice at option 13, "Best".
    std::vector<std::string> Regions{"asia", "au", "cae", "cn", "eu", "in", "jp", "ru", "rue", "sa", "kr", "us", "usw"};
    // Where each region's room service listens ("room_servers": code, host, port), the same
    // list korvane-server reads from its --config file. Empty: every region at the service
    // address, where one local server answers for all of them.
    std::vector<kv::sdk::RegionServer> Room_servers;

    // The list the room client connects with.
    std::vector<kv::sdk::RegionServer> Room_server_list() const;

    // The configuration of this run, read once from the assets folder.
    static const Build_config& Get();
    static Build_config FromJson(const std::string& text);
    // The file at `path` over the compiled-in values; a file that cannot be read is a log line
    // and the compiled-in values.
    static Build_config Read(const std::string& path);
};
