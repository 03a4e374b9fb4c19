#pragma once
// The saved player record: the 27 lasting fields of Game_manager, in their saved order.
#include <string>
#include <vector>

#include "engine/core/Files.h"

struct PlayerData {
    int Selected_bike_color = 0;
    std::vector<float> Best_lap_time;
    std::vector<float> Best_total_time;
    int Coins = 0;
    int Loot_box_count = 0;
    std::vector<int> Owned_bikes;
    std::vector<int> Owned_tracks;
    int Opened_lootboxes = 0;
    int Multiplayer_tokens = 0;
    bool Use_tilt_controls = false;
    bool Invert_throttle = false;
    bool Invert_turning = false;
    bool Mute_all_sounds = false;
    bool Digital_turning_controls = false;
    bool Digital_throttle_controls = false;
    bool Manual_gears = false;
    int Target_fps = 0;
    bool Show_fps_count = false;
    int Interstitial_ad_counter = 0;
    std::vector<int> Challenges_accomplished;
    std::string Game_version_code;
    std::vector<int> Track_played_counter;
    int Multiplayer_wins = 0;
    int Multiplayer_losses = 0;
    int Multiplayer_rank = 0;
    int Multiplayer_points = 0;
    bool gameIsRated = false;

    static constexpr const char* Record_type = "PlayerData";
    kv::Files::Bytes Serialize() const;
    // Throws kv::RecordError when the bytes are not a whole PlayerData record.
    static PlayerData Deserialize(const kv::Files::Bytes& bytes);
};
