#pragma once
// Values fixed per build: version code, advert units, leaderboards, web addresses and the
// room service. Compiled-in defaults, overridden by assets/config.json where it sets them.
#include <array>
#include <string>
#include <vector>

struct Ad_unit_ids {
    std::string production;
    std::string test;
};

struct Build_config {
    std::string Version_code = "8";
    Ad_unit_ids Banner_unit{"korvane-house-banner", "korvane-test-banner"};
    Ad_unit_ids Rewarded_unit{"korvane-house-rewarded", "korvane-test-rewarded"};
    Ad_unit_ids Interstitial_unit{"korvane-house-interstitial", "korvane-test-interstitial"};
    std::array<std::string, 5> Leaderboard_ids{"korvane_track_1", "korvane_track_2", "korvane_track_3",
                                               "korvane_track_4", "korvane_track_5"};
    std::string Facebook_korvane_url = "https://www.facebook.com/korvanegame";
    std::string Facebook_studio_url = "https://www.facebook.com/tessmoorstudio";
    std::string Youtube_url = "https://www.youtube.com/@tessmoorstudio";
    std::string Policy_url = "https://korvane.example.org/privacy";
    std::string Store_url = "market://details?id=org.korvane.game";
    std::string Service_address = "127.0.0.1";
    int Service_port = 5055;
    std::vector<std::string> Regions{"eu", "us", "asia"};

    // The configuration of this run, read once from the assets folder.
    static const Build_config& Get();
    static Build_config FromJson(const std::string& text);
};
