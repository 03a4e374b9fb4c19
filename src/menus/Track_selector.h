#pragma once
// The track screen's item: the shown track's name, difficulty, preview, best times and
// price; unlocking it and starting a race on it.
#include <string>

#include "engine/core/Component.h"

namespace kv {
class Text;
}
class Game_manager;

class Track_selector : public kv::Component {
    KV_COMPONENT(Track_selector)
public:
    Game_manager* game_manager = nullptr;
    int selection = 1;  // 1 to Track_count; the track number is selection - 1
    int Track_count = 5;
    std::string selected_track_scenename;
    bool track_available = false;
    int track_price = 0;
    std::string niceTime;

    // Set in the scene.
    kv::Text* Track_name_text = nullptr;
    kv::Text* Best_lap_text = nullptr;
    kv::Text* Best_total_text = nullptr;
    kv::GameObject* Track_preview_image = nullptr;
    std::string Track_1_preview, Track_2_preview, Track_3_preview, Track_4_preview, Track_5_preview;

    void Check_track_details();
    void Check_highscores();
    void Nice_time(float time);
    void Unlock_track();
    void Start_race();
    void Selection_left();
    void Selection_right();

    void Awake() override;
    void Start() override;
    void Inspect(kv::Inspector& in) override;
};
