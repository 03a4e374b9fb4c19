/*
 * Looks up what to show for one track and carries out buying it or racing on it. The selection
 * counts from 1 while the game manager's lists count from 0, so lookups subtract one.
 * Check_track_details must run after each change of selection, because the price, availability and
 * scene name that Unlock_track, Start_race and Selection_buttons use are set there. Ownership,
 * coins and best times stay in the game manager.
 */
#include "menus/Track_selector.h"

#include "engine/core/FindObjectOfType.h"
#include "engine/core/Inspector.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Game_manager.h"
#include "game/Race_time_text.h"
#include "game/Scene_names.h"

void Track_selector::Awake() { game_manager = kv::FindObjectOfType<Game_manager>(); }

void Track_selector::Start()
{
    Track_count = 5;
    selection = game_manager->Last_time_played_track;
    Check_track_details();
}

void Track_selector::Check_track_details()
{
    // A last played track stored as 0 opens the screen on the first track.
    if (selection == 0) selection = 1;
    struct Row { const char* suffix; const std::string* preview; };
    // The rows point at the preview strings instead of copying them. Selection 3 gives track
    // number 2, hence the third row with difficulty 5 / 5.
    const Row rows[] = {
        {" Difficulty 3 / 5", &Track_1_preview}, {" Difficulty 3 / 5", &Track_2_preview},
        {" Difficulty 5 / 5", &Track_3_preview}, {" Difficulty 2 / 5", &Track_4_preview},
        {" Difficulty 1 / 5", &Track_5_preview},
    };
    // An out-of-range selection leaves the previous track's details in place and keeps the table
    // index valid.
    if (selection < 1 || selection > 5) return;
    int track_number = selection - 1;
    const Row& row = rows[track_number];
    // Ownership is stored as 1; at() throws if the list is shorter than the track number needs.
    track_available = game_manager->Owned_tracks.at(static_cast<size_t>(track_number)) == 1;
    selected_track_scenename = Scene_names::Track(track_number);
    Track_name_text->text = game_manager->Check_track_name(track_number) + row.suffix;
    Track_preview_image->GetComponent<kv::Image>()->sprite = *row.preview;
    Check_highscores();
    track_price = 20000;
}

void Track_selector::Check_highscores()
{
    auto track = static_cast<size_t>(selection - 1);
    // Both times pass through the one niceTime string, so each must be copied to its label before
    // the next call.
    Nice_time(game_manager->Best_lap_time.at(track));
    Best_lap_text->text = niceTime;
    Nice_time(game_manager->Best_total_time.at(track));
    Best_total_text->text = niceTime;
}

void Track_selector::Nice_time(float time) { niceTime = Race_time_text(time); }

void Track_selector::Unlock_track()
{
    // Rechecks the price, so coins never drop below zero here: 20000 coins pay for a 20000 track
    // and leave 0.
    if (game_manager->Coins < track_price) return;
    game_manager->Coins -= track_price;
    game_manager->Owned_tracks.at(static_cast<size_t>(selection - 1)) = 1;
    // Sets track_available from the new ownership, which the caller reads next.
    Check_track_details();
    game_manager->Save();
}

void Track_selector::Start_race()
{
    // Two numberings of the same track: selection 3 is remembered as 3 for this screen and passed
    // on as track number 2.
    game_manager->Last_time_played_track = selection;
    game_manager->Selected_track_number = selection - 1;
    game_manager->Interstitial_ad_counter += 1;
    kv::Log::Write("Inrestitial" + std::to_string(game_manager->Interstitial_ad_counter));
    game_manager->Save();
    // The loading screen left our own name here: leaving the race comes back to this screen.
    game_manager->Last_scene_name = game_manager->Scene_name_to_loader;
    // Must follow the line above; swapped, the race's own name would be stored as the scene to
    // return to.
    game_manager->Scene_name_to_loader = selected_track_scenename;
    kv::SceneManager::LoadScene(Scene_names::Loading_screen);
}

void Track_selector::Selection_left()
{
    // Moves with the same wrap as Selection_buttons but refreshes only this class's details, not
    // the lock panel or buttons.
    selection -= 1;
    if (selection < 1) selection = Track_count;
    Check_track_details();
}

void Track_selector::Selection_right()
{
    selection += 1;
    if (selection > Track_count) selection = 1;
    Check_track_details();
}

void Track_selector::Inspect(kv::Inspector& in)
{
    in.Field("selection", selection);
    in.Field("Track_count", Track_count);
    in.Field("selected_track_scenename", selected_track_scenename);
    in.Field("track_available", track_available);
    in.Field("track_price", track_price);
    in.Field("niceTime", niceTime);
    in.Field("Track_1_preview", Track_1_preview);
    in.Field("Track_2_preview", Track_2_preview);
    in.Field("Track_3_preview", Track_3_preview);
    in.Field("Track_4_preview", Track_4_preview);
    in.Field("Track_5_preview", Track_5_preview);
}
