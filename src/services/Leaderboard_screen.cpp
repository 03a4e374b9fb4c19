#include "services/Leaderboard_screen.h"

#include "engine/core/Engine.h"
#include "engine/core/Inspector.h"
#include "engine/ui/Text.h"
#include "game/Build_config.h"
#include "game/Game_manager.h"
#include "game/Race_time_text.h"
#include "game/Sound_manager.h"
#include "sdk/gameservices/Game_services_client.h"

namespace {

std::string Time_of(std::int64_t milliseconds) { return Race_time_text(static_cast<float>(milliseconds) / 1000.0f); }

void Set(kv::Text* text, const std::string& value)
{
    if (text) text->text = value;
}

}  // namespace

void Leaderboard_screen::Awake()
{
    game_manager = kv::FindObjectOfType<Game_manager>();
    sound_manager = kv::FindObjectOfType<Sound_manager>();
}

void Leaderboard_screen::Start()
{
    for (kv::Text* name : Name_texts) row_colors_.push_back(name ? name->color : kv::Color::white());
    Show_track(game_manager ? game_manager->Selected_track_number : 0);
}

void Leaderboard_screen::OnDestroy() { *alive_ = false; }

void Leaderboard_screen::Next_track()
{
    if (sound_manager) sound_manager->Play_button_click();
    Show_track((Shown_track + 1) % Tracks);
}

void Leaderboard_screen::Previous_track()
{
    if (sound_manager) sound_manager->Play_button_click();
    Show_track((Shown_track + Tracks - 1) % Tracks);
}

void Leaderboard_screen::Show_track(int track_number)
{
    Shown_track = track_number >= 0 && track_number < Tracks ? track_number : 0;
    Set(Track_name_text, game_manager ? game_manager->Check_track_name(Shown_track) : "");
    Set(Status_text, "Loading...");
    Set(Own_place_text, "");
    Clear_rows();
    const int request = ++request_;
    const std::string& board = Build_config::Get().Leaderboard_ids[static_cast<size_t>(Shown_track)];
    gameservices::Current().Load_leaderboard(board, Rows,
                                             [this, alive = alive_, request](const gameservices::Leaderboard_page& page) {
                                                 if (*alive && request == request_) Show_page(page);
                                             });
}

void Leaderboard_screen::Clear_rows()
{
    for (auto* texts : {&Place_texts, &Name_texts, &Time_texts})
        for (kv::Text* text : *texts) Set(text, "");
    for (size_t row = 0; row < row_colors_.size(); ++row) Color_row(row, row_colors_[row]);
}

void Leaderboard_screen::Color_row(size_t row, kv::Color color)
{
    for (auto* texts : {&Name_texts, &Time_texts})
        if (row < texts->size() && (*texts)[row]) (*texts)[row]->color = color;
}

void Leaderboard_screen::Show_page(const gameservices::Leaderboard_page& page)
{
    if (!page.ok) {
        Set(Status_text, "Offline: the leaderboards cannot be reached");
        return;
    }
    Set(Status_text, page.top.empty() ? "No times on this track yet" : "");
    for (size_t i = 0; i < page.top.size() && i < Place_texts.size(); ++i) {
        const auto& entry = page.top[i];
        Set(Place_texts[i], std::to_string(entry.rank));
        if (i < Name_texts.size()) Set(Name_texts[i], entry.name);
        if (i < Time_texts.size()) Set(Time_texts[i], Time_of(entry.score));
        if (page.own && entry.player_id == page.own->player_id) Color_row(i, Own_row_color);
    }
    if (page.own)
        Set(Own_place_text, "Your place: " + std::to_string(page.own->rank) + " of " + std::to_string(page.total) + "   " +
                                Time_of(page.own->score));
    else
        Set(Own_place_text, "Finish a race here to get a place");
}

void Leaderboard_screen::Inspect(kv::Inspector& in) { in.Field("Shown_track", Shown_track); }
