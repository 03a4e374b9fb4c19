/*
 * Runs the results screen after a race. Show_results fades in the background and starts
 * Results_sequence, which in turn starts Report_once_logged beside itself, so the score report can
 * wait for the input log while the lines appear on their own timer. The texts are blanked in Awake
 * and filled one after another, with times taken from the gauge and record marks from the lap
 * counter. Exit_to_menu ends the scene, by loading another one offline and by leaving the room
 * online.
 */
#include "race/Finished_panel_script.h"

#include <cstdint>

#include "engine/core/FindObjectOfType.h"
#include "engine/core/Inspector.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Build_config.h"
#include "game/Game_manager.h"
#include "game/Race_score.h"
#include "game/Race_time_text.h"
#include "game/Scene_names.h"
#include "race/Cauge_scipt.h"
#include "race/Checkpoint_system.h"
#include "race/Race_input_recorder.h"
#include "sdk/gameservices/Game_services_client.h"
#include "sdk/multiplayer/RealtimeClient.h"

void Finished_panel_script::Awake()
{
    Find_race_parts();
    for (kv::Text* text : {Multiplayer_winner, Total_time_label, total_time_text, New_record_total_text, Lap_time_label,
                           best_lap_time_text, New_record_lap_text, Finished_bonus})
        if (text) text->text.clear();
}

// Looks up only the pointers that are still null, so it can be called again at any point. Awake
// makes the first attempt; Show_results and the score report repeat it to catch a bike created
// later.
void Finished_panel_script::Find_race_parts()
{
    // The bike, which carries the gauge and the lap counter, may be created after the panel.
    if (!game_manager) game_manager = kv::FindObjectOfType<Game_manager>();
    if (!cauge_script) cauge_script = kv::FindObjectOfType<Cauge_scipt>();
    if (!checkpoint_system) checkpoint_system = kv::FindObjectOfType<Checkpoint_system>();
}

void Finished_panel_script::Show_results()
{
    Find_race_parts();
    if (results_panel)
        if (auto* background = results_panel->GetComponent<kv::Image>()) {
            // The first call, with a duration of zero, makes the background transparent, so the
            // three-second fade starts from nothing.
            background->CrossFadeAlpha(0, 0, true);
            background->CrossFadeAlpha(1, 3, true);
        }
    StartCoroutine(Results_sequence());
}

kv::Coroutine Finished_panel_script::Results_sequence()
{
    const bool online = game_manager && game_manager->Multiplayer_game;
    StartCoroutine(Report_once_logged());
    std::string bonus;
    // Offline there is no opponent to wait for, so the coins are added at once. The text is held
    // back for the last line, 8.5 s into the sequence.
    if (!online) {
        bonus = "Race Finished Bonus: 1000$";
        if (game_manager) game_manager->Coins += 1000;
    }
    co_await kv::WaitForSeconds{3.5f};

    // The duel is decided 2.5 s after the last lap, never at the finish itself: its result is
    // read, and paid, when its line is due. An undecided race pays nothing.
    const bool decided = online && cauge_script && cauge_script->Winner_decided;
    const bool won = decided && cauge_script->Win_or_lose;
    // An online race still undecided at this point skips the whole block, which leaves the bonus
    // text empty and the winner line blank.
    if (decided) {
        bonus = won ? "Winner Bonus: 5000$" : "Race Finished Bonus: 2500$";
        if (game_manager) game_manager->Coins += won ? 5000 : 2500;
        if (Multiplayer_winner) Multiplayer_winner->text = won ? "You won!" : "You lost!";
        // Saves the duel's payment now; the save that closes the sequence is another five seconds
        // of waits away.
        if (game_manager) game_manager->Save();
    }
    co_await kv::WaitForSeconds{1.0f};

    if (Total_time_label) Total_time_label->text = "Total Time:";
    co_await kv::WaitForSeconds{1.0f};

    // Both times pass through the shared niceTime, so each must be copied to its label before the
    // next Nice_time call overwrites it. Without a gauge the time shown is that of zero seconds.
    Nice_time(cauge_script ? cauge_script->Total_time : 0.0f);
    if (total_time_text) total_time_text->text = niceTime;
    if (checkpoint_system && checkpoint_system->New_record_total && New_record_total_text)
        New_record_total_text->text = "New Record!";
    co_await kv::WaitForSeconds{1.0f};

    if (Lap_time_label) Lap_time_label->text = "Best Lap Time:";
    co_await kv::WaitForSeconds{1.0f};

    Nice_time(cauge_script ? cauge_script->Best_lap_time : 0.0f);
    if (best_lap_time_text) best_lap_time_text->text = niceTime;
    if (checkpoint_system && checkpoint_system->New_record_lap && New_record_lap_text)
        New_record_lap_text->text = "New Record!";
    co_await kv::WaitForSeconds{1.0f};

    if (Finished_bonus && !bonus.empty()) Finished_bonus->text = bonus;
    if (game_manager) game_manager->Save();
}

kv::Coroutine Finished_panel_script::Report_once_logged()
{
    // The recorder writes the log on the physics step after the finish.
    co_await kv::WaitUntil{[] {
        // Looks the recorder up afresh on each check. A missing recorder, or one that is not
        // recording, ends the wait at once; only a recording still in progress holds the report
        // back.
        const auto* recorder = kv::FindObjectOfType<Race_input_recorder>();
        return !recorder || !recorder->Recording || recorder->Finished;
    }};
    ReportScoresToLeaderBoard();
}

kv::Files::Bytes Finished_panel_script::Race_log() const
{
    // Only what this race wrote: an earlier race's file would only be refused by the service.
    const auto* recorder = kv::FindObjectOfType<Race_input_recorder>();
    return recorder && recorder->Finished ? recorder->Written : kv::Files::Bytes{};
}

void Finished_panel_script::Nice_time(float Original_time) { niceTime = Race_time_text(Original_time); }

void Finished_panel_script::ReportScoresToLeaderBoard()
{
    gameservices::Client& services = gameservices::Current();
    // A player who is not signed in sends nothing, and the report is not queued for later.
    if (!services.Authenticated()) return;
    Find_race_parts();
    const std::int64_t score = Race_score_ms(cauge_script ? cauge_script->Total_time : 0.0f);
    const int track = game_manager ? game_manager->Selected_track_number : -1;
    const auto& ids = Build_config::Get().Leaderboard_ids;
    // Without a game manager the track is -1, so the lower bound has to be tested before the cast
    // to size_t, which would turn it into a huge index. With four ids, tracks 0 to 3 find a board.
    const std::string board = track >= 0 && track < static_cast<int>(ids.size()) ? ids[static_cast<size_t>(track)] : "";
    services.Report_score(score, board, Race_log(), [](bool) {});
}

void Finished_panel_script::Exit_to_menu()
{
    if (!game_manager) return;
    // Online this value is soon replaced: Game_network_manager::OnLeftRoom sets the launcher as
    // the next scene and loads the loading screen itself.
    game_manager->Scene_name_to_loader = game_manager->Last_scene_name;
    // Online, the room's departure takes the player back to the lobby.
    if (game_manager->Multiplayer_game)
        kv::sdk::RealtimeClient::Instance().LeaveRoom(true);
    else
        kv::SceneManager::LoadScene(Scene_names::Loading_screen);
}

void Finished_panel_script::Inspect(kv::Inspector& in) { in.Field("niceTime", niceTime); }
