#pragma once
// The one game-state object: the player's progress, the options, and the hand-over values
// between scenes. Every other component finds it by type and calls Save after a lasting change.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/math/Color.h"
#include "game/PlayerData.h"

// The saved fields come from PlayerData, so the record and the live object share one list.
class Game_manager : public kv::Component, public PlayerData {
    KV_COMPONENT(Game_manager)
public:
    bool Test_version = false;
    int Selected_track_number = 0;
    std::string Scene_name_to_loader;
    std::string Last_scene_name;
    int Last_time_played_track = 4;
    bool Multiplayer_game = false;
    kv::Color32 UI_lerp_color;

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
