#pragma once
// Records the bike's path once a second of race clock, keeps the track's best lap in the
// ghost file, and replays it as a ghost bike that runs one second behind the recorded lap.
// A race started against a leaderboard entry's ghost replays that one instead, every lap,
// while the player's own best lap is kept as always.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector.h"
#include "race/Ghost_data.h"

class Accelaration;
class Game_manager;

// The best lap's lists are the ghost file's record itself.
class Ghost_recorder : public kv::Component, public Ghost_data {
    KV_COMPONENT(Ghost_recorder)
public:
    std::vector<float> position_x, position_y, position_z, rotation_x, rotation_y, rotation_z, rotation_w;

    float Frequency = 1;
    float Frequency_checker = 0;
    int Save_point = 0;
    bool Ghost_data_available = false;
    // Set in the scene: the template the ghost bike is made from.
    std::string Ghost_template;
    kv::GameObject* Ghost_bike = nullptr;
    bool Ghost_instantiated = false;
    // Whose downloaded ghost is raced; empty while it is the player's own.
    std::string Board_rider;

    float t = 0;
    kv::Vector3 startPosition, target;
    kv::Quaternion startRotation, target_rot;

    Accelaration* accelaration = nullptr;
    Game_manager* game_manager = nullptr;

    void Save_best_lap_values();
    void Full_lap();
    void Load_best_lap();
    void Save_best_lap();
    void instantiate_ghost_bike();
    // persistent data folder + "/ghost_data_track_" + scene + "v" + version + ".dat"
    std::string Ghost_file_path() const;
    // The lap the ghost bike rides.
    const Ghost_data& Shown_ghost() const { return board_ghost_ ? *board_ghost_ : *this; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void Inspect(kv::Inspector& in) override;

private:
    void Take_board_ghost();
    void Clear_current();
    void Clear_best();
    bool target_set_ = false;
    std::optional<Ghost_data> board_ghost_;
};
