/*
 * Shows one track's leaderboard at a time and starts ghost races from it. Show_track blanks the
 * screen, raises request_ and asks the client for a page; Show_page fills the rows and records
 * their riders in row_riders_, which Race_ghost reads on a click. Answers arrive through callbacks
 * that carry a copy of alive_ and the request number of their time, and are dropped when either no
 * longer fits. A finished download goes to Start_race_against, which leaves for the track.
 */
#include "services/Leaderboard_screen.h"

#include "engine/core/Engine.h"
#include "engine/core/Inspector.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/Board_ghost.h"
#include "game/Build_config.h"
#include "game/Game_manager.h"
#include "game/Race_time_text.h"
#include "game/Scene_names.h"
#include "game/Sound_manager.h"
#include "sdk/gameservices/Game_services_client.h"

namespace {

// Scores are whole milliseconds and the formatter is given seconds: 83456 becomes 83.456.
std::string Time_of(std::int64_t milliseconds) { return Race_time_text(static_cast<float>(milliseconds) / 1000.0f); }

// The index is not checked here. Show_track keeps Shown_track from 0 to Tracks - 1, so
// Leaderboard_ids needs at least Tracks entries.
const std::string& Board_of(int track) { return Build_config::Get().Leaderboard_ids[static_cast<size_t>(track)]; }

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
    // The colours must be read before the first Show_track, whose Clear_rows puts them back. A
    // missing text still adds an entry, so that index and row stay matched.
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
    // Adding Tracks first keeps the remainder from going negative: from track 0, (0 + 5 - 1) % 5
    // gives 4, the last track.
    Show_track((Shown_track + Tracks - 1) % Tracks);
}

void Leaderboard_screen::Show_track(int track_number)
{
    // A number outside the range, such as -1 or 5, shows track 0.
    Shown_track = track_number >= 0 && track_number < Tracks ? track_number : 0;
    Set(Track_name_text, game_manager ? game_manager->Check_track_name(Shown_track) : "");
    Set(Status_text, "Loading...");
    Set(Own_place_text, "");
    Set(Ghost_status_text, "");
    Clear_rows();
    // A ghost still on its way was asked for on another track: its answer is dropped.
    downloading_ = false;
    // The number rises even when the same track is asked for again, so after several quick clicks
    // only the last answer is shown.
    const int request = ++request_;
    gameservices::Current().Load_leaderboard(Board_of(Shown_track), Rows,
                                             [this, alive = alive_, request](const gameservices::Leaderboard_page& page) {
                                                 if (*alive && request == request_) Show_page(page);
                                             });
}

void Leaderboard_screen::Clear_rows()
{
    for (auto* texts : {&Place_texts, &Name_texts, &Time_texts})
        for (kv::Text* text : *texts) Set(text, "");
    // Undoes the highlight of the player's own row, which may belong to another rider on the next
    // page.
    for (size_t row = 0; row < row_colors_.size(); ++row) Color_row(row, row_colors_[row]);
    for (kv::Button* button : Ghost_buttons)
        if (button) button->gameObject()->SetActive(false);
    row_riders_.clear();
}

void Leaderboard_screen::Color_row(size_t row, kv::Color color)
{
    for (auto* texts : {&Name_texts, &Time_texts})
        if (row < texts->size() && (*texts)[row]) (*texts)[row]->color = color;
}

void Leaderboard_screen::Show_page(const gameservices::Leaderboard_page& page)
{
    // The rows were already blanked by Show_track, so leaving here shows only the status line.
    if (!page.ok) {
        Set(Status_text, "Offline: the leaderboards cannot be reached");
        return;
    }
    Set(Status_text, page.top.empty() ? "No times on this track yet" : "");
    // A track still to be bought is not raced, not even against a ghost.
    const bool owned = game_manager && static_cast<size_t>(Shown_track) < game_manager->Owned_tracks.size() &&
                       game_manager->Owned_tracks[static_cast<size_t>(Shown_track)] != 0;
    for (size_t i = 0; i < page.top.size() && i < Place_texts.size(); ++i) {
        const auto& entry = page.top[i];
        Set(Place_texts[i], std::to_string(entry.rank));
        if (i < Name_texts.size()) Set(Name_texts[i], entry.name);
        if (i < Time_texts.size()) Set(Time_texts[i], Time_of(entry.score));
        // Matched by id because two riders may have the same name.
        if (page.own && entry.player_id == page.own->player_id) Color_row(i, Own_row_color);
        // Each filled row adds an entry, ghost or not, so a row number is also an index here. An
        // empty id tells Race_ghost that there is nothing to download.
        row_riders_.push_back({entry.has_ghost ? entry.player_id : "", entry.name});
        if (i < Ghost_buttons.size() && Ghost_buttons[i] && entry.has_ghost) {
            Ghost_buttons[i]->gameObject()->SetActive(true);
            // On a track not owned the button is visible but cannot be pressed.
            Ghost_buttons[i]->interactable = owned;
        }
    }
    if (page.own)
        Set(Own_place_text, "Your place: " + std::to_string(page.own->rank) + " of " + std::to_string(page.total) + "   " +
                                Time_of(page.own->score));
    else
        Set(Own_place_text, "Finish a race here to get a place");
}

void Leaderboard_screen::Race_ghost(int row)
{
    if (downloading_ || row < 0 || static_cast<size_t>(row) >= row_riders_.size()) return;
    // A copy, because changing track clears row_riders_ while the download is still running.
    const Row_rider rider = row_riders_[static_cast<size_t>(row)];
    if (rider.player_id.empty()) return;
    if (sound_manager) sound_manager->Play_button_click();
    downloading_ = true;
    Set(Ghost_status_text, "Downloading ghost...");
    const int request = request_;
    gameservices::Current().Download_entry_file(
        Board_of(Shown_track), rider.player_id, gameservices::Entry_file::Ghost,
        [this, alive = alive_, request, rider](const gameservices::Download& download) {
            // An outdated answer leaves downloading_ alone, since the flag may by now belong to a
            // newer download.
            if (!*alive || request != request_ || !downloading_) return;
            // Cleared before the result is looked at, so a failed download can be tried again.
            downloading_ = false;
            if (!download.ok) {
                Set(Ghost_status_text, "Ghost unavailable");
                return;
            }
            Start_race_against(rider.name, download.bytes);
        });
}

void Leaderboard_screen::Start_race_against(const std::string& rider, kv::Files::Bytes ghost)
{
    if (!game_manager) return;
    const std::string track = Scene_names::Track(Shown_track);
    // The ghost and the scene names are all stored before LoadScene, as this screen does not carry
    // them into the race itself.
    Board_ghost::Set({track, rider, std::move(ghost)});
    game_manager->Selected_track_number = Shown_track;
    // Leaving the race comes back to this board.
    game_manager->Last_scene_name = Scene_names::Leaderboards;
    game_manager->Scene_name_to_loader = track;
    kv::SceneManager::LoadScene(Scene_names::Loading_screen);
}

void Leaderboard_screen::Inspect(kv::Inspector& in) { in.Field("Shown_track", Shown_track); }
