/*
 * Holds the player's saved progress and options as plain fields, which Game_manager inherits and
 * so uses as its live state. Visit hands each field with its name to a callback, so that code
 * working on the record needs no field list of its own. Serialize and Deserialize turn the whole
 * record into bytes and back.
 */
#pragma once
// The saved player record: the 27 lasting fields of Game_manager, in their saved order.
#include <string>
#include <vector>

#include "engine/core/Files.h"

struct PlayerData {
    // Counted from 1, so bike n is entry n - 1 of Owned_bikes; 0 means that none is chosen yet.
    int Selected_bike_color = 0;
    // In seconds; 0 stands for no time recorded yet.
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
    // Runs from 5, the lowest, up to 1, the best; the default 0 lies outside and earns no win
    // award.
    int Multiplayer_rank = 0;
    int Multiplayer_points = 0;
    bool gameIsRated = false;

    // The one list of the saved fields, in file order. Self is PlayerData or Game_manager,
    // const or not.
    template <class Self, class F>
    static void Visit(Self& d, F&& field)
    {
        // A field added above needs a line here as well: the defaulted comparison picks it up by
        // itself, this list does not.
        field("Selected_bike_color", d.Selected_bike_color);
        field("Best_lap_time", d.Best_lap_time);
        field("Best_total_time", d.Best_total_time);
        field("Coins", d.Coins);
        field("Loot_box_count", d.Loot_box_count);
        field("Owned_bikes", d.Owned_bikes);
        field("Owned_tracks", d.Owned_tracks);
        field("Opened_lootboxes", d.Opened_lootboxes);
        field("Multiplayer_tokens", d.Multiplayer_tokens);
        field("Use_tilt_controls", d.Use_tilt_controls);
        field("Invert_throttle", d.Invert_throttle);
        field("Invert_turning", d.Invert_turning);
        field("Mute_all_sounds", d.Mute_all_sounds);
        field("Digital_turning_controls", d.Digital_turning_controls);
        field("Digital_throttle_controls", d.Digital_throttle_controls);
        field("Manual_gears", d.Manual_gears);
        field("Target_fps", d.Target_fps);
        field("Show_fps_count", d.Show_fps_count);
        field("Interstitial_ad_counter", d.Interstitial_ad_counter);
        field("Challenges_accomplished", d.Challenges_accomplished);
        field("Game_version_code", d.Game_version_code);
        field("Track_played_counter", d.Track_played_counter);
        field("Multiplayer_wins", d.Multiplayer_wins);
        field("Multiplayer_losses", d.Multiplayer_losses);
        field("Multiplayer_rank", d.Multiplayer_rank);
        field("Multiplayer_points", d.Multiplayer_points);
        field("gameIsRated", d.gameIsRated);
    }

    // Compares the lists entry by entry, so a NaN among the times makes a record unequal even to
    // its own copy.
    bool operator==(const PlayerData&) const = default;

    static constexpr const char* Record_type = "PlayerData";
    kv::Files::Bytes Serialize() const;
    // Throws kv::RecordError when the bytes are not a whole PlayerData record.
    static PlayerData Deserialize(const kv::Files::Bytes& bytes);
};
