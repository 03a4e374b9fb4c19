#pragma once
// The leaderboard screen: one track at a time, its ten best riders with their times and the
// player's own place; the arrows go through the tracks. It asks the game services each time
// a track is shown and says so when they cannot be reached. A rider whose run has a ghost
// gets a button that downloads it and starts a race on the track against it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Files.h"
#include "engine/core/math/Color.h"

namespace gameservices { struct Leaderboard_page; }
namespace kv { class Button; class Text; }
class Game_manager;
class Sound_manager;

class Leaderboard_screen : public kv::Component {
    KV_COMPONENT(Leaderboard_screen)
public:
    static constexpr int Rows = 10;
    static constexpr int Tracks = 5;

    Game_manager* game_manager = nullptr;
    Sound_manager* sound_manager = nullptr;
    // Set in the scene: the track's name, a status line, the player's place, and per row
    // its place, name and time.
    kv::Text* Track_name_text = nullptr;
    kv::Text* Status_text = nullptr;
    kv::Text* Own_place_text = nullptr;
    std::vector<kv::Text*> Place_texts, Name_texts, Time_texts;
    std::vector<kv::Button*> Ghost_buttons;
    // How the download of a ghost goes.
    kv::Text* Ghost_status_text = nullptr;
    // The player's own row stands out in this colour.
    kv::Color Own_row_color = kv::Color::white();

    int Shown_track = 0;

    void Next_track();
    void Previous_track();
    void Show_track(int track_number);
    // Downloads the ghost of the rider in that row and races against it.
    void Race_ghost(int row);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Inspect(kv::Inspector& in) override;

private:
    void Show_page(const gameservices::Leaderboard_page& page);
    void Clear_rows();
    void Color_row(size_t row, kv::Color color);
    void Start_race_against(const std::string& rider, kv::Files::Bytes ghost);

    std::vector<kv::Color> row_colors_;  // as the scene set them
    struct Row_rider {
        std::string player_id, name;
    };
    std::vector<Row_rider> row_riders_;  // of the page shown
    bool downloading_ = false;

    // Answers for a track no longer shown, or after the screen has gone, are dropped.
    int request_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
