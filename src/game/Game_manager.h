#pragma once
// The one game-state object: the player's progress, the options, and the hand-over values
// between scenes. Every other component finds it by type and calls Save after a lasting change.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/math/Color.h"
#include "game/PlayerData.h"

class Game_manager : public kv::Component {
    KV_COMPONENT(Game_manager)
public:
    std::string Game_version_code;
    bool Test_version = false;
    int Selected_bike_color = 0;
    int Selected_track_number = 0;
    std::vector<float> Best_lap_time;
    std::vector<float> Best_total_time;
    std::vector<int> Track_played_counter;
    std::string Scene_name_to_loader;
    std::string Last_scene_name;
    int Coins = 0;
    int Loot_box_count = 0;
    int Opened_lootboxes = 0;
    int Multiplayer_tokens = 0;
    int Last_time_played_track = 4;
    std::vector<int> Owned_bikes;
    std::vector<int> Owned_tracks;
    bool Use_tilt_controls = false;
    bool Invert_throttle = false;
    bool Invert_turning = false;
    bool Mute_all_sounds = false;
    int Interstitial_ad_counter = 0;
    int Target_fps = 0;
    bool Show_fps_count = false;
    std::vector<int> Challenges_accomplished;
    bool Digital_turning_controls = false;
    bool Digital_throttle_controls = false;
    bool Manual_gears = false;
    bool Multiplayer_game = false;
    int Multiplayer_wins = 0;
    int Multiplayer_losses = 0;
    int Multiplayer_rank = 0;
    int Multiplayer_points = 0;
    kv::Color32 UI_lerp_color;
    bool gameIsRated = false;

    void Save();
    void Load();
    std::string Check_bike_name(int Bike_number) const;
    std::string Check_track_name(int track_number) const;
    void Level_system_add_points(int points);

    PlayerData To_player_data() const;
    // Where the save file of the current version lives.
    std::string Save_file_path() const;

    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;
    void Inspect(kv::Inspector& in) override;

private:
    void Set_first_run_values();
    // A save file that cannot be read is moved aside so that progress is never overwritten;
    // one that reads but is out of shape is repaired. False when the game starts afresh.
    bool Keep_usable_save();
};
