#include "app/GameApp.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/ScriptRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Record.h"
#include "engine/platform/Platform.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/RenderSettings.h"
#include "game/Game_manager.h"
#include "game/Race_score.h"
#include "game/Run_options.h"
#include "game/Scene_names.h"
#include "game/PlayerData.h"
#include "online/Fast_connect.h"
#include "online/Launcher.h"
#include "race/Autopilot.h"
#include "race/Cauge_scipt.h"
#include "race/Checkpoint_system.h"
#include "race/Ghost_recorder.h"
#include "race/Race_input_recorder.h"
#include "race/Race_replay.h"
#include "scenes/Scene_registry.h"
#include "sdk/multiplayer/RealtimeClient.h"

std::string Default_data_dir()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/korvane";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/korvane";
    return "korvane-data";
}

namespace {
constexpr float Online_frame_seconds = 1.0f / 240.0f;
}  // namespace

GameApp::GameApp(CommandLine options) : options_(std::move(options)) {}
GameApp::~GameApp()
{
    if (replay_dir_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(replay_dir_, ignored);
    kv::Files::SetFlushToDisk(true);
}

int GameApp::Run(kv::Platform& platform)
{
    if (int code = Start(platform)) return code;
    while (Step()) {
    }
    return Finish();
}

int GameApp::Start(kv::Platform& platform)
{
    platform_ = &platform;
    // A replay races on a folder of its own: it must not read or change the player's records.
    if (!options_.replayFile.empty() && options_.dataDir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvane_replay_XXXXXX").string();
        if (::mkdtemp(pattern.data())) replay_dir_ = options_.dataDir = pattern;
        // Gone when the replay ends: nothing written there needs to reach the disk.
        if (!replay_dir_.empty()) kv::Files::SetFlushToDisk(false);
    }
    std::string dataDir = options_.dataDir.empty() ? Default_data_dir() : options_.dataDir;
    if (!kv::Files::CreateDirectories(dataDir)) {
        std::fprintf(stderr, "korvane: cannot create the data folder %s\n", dataDir.c_str());
        return 2;
    }
    if (!options_.assetsDir.empty()) kv::Application::SetAssetsPath(options_.assetsDir);
    kv::Application::SetPersistentDataPath(dataDir);
    Register_game_scenes();
    kv::Random::InitState(options_.seed);
    kv::RenderSettings::SetRenderScale(options_.renderScale);
    // Without a window nothing is seen or heard.
    kv::Application::SetPresentationOff(dynamic_cast<kv::HeadlessPlatform*>(&platform) != nullptr);
    Run_options::Get().Autopilot = options_.autopilot;
    // A demo run without a length ends when its race does; online, also after its script.
    const bool open_ended = options_.autopilot && !options_.seconds && !options_.frames;
    Run_options::Get().Quit_after_race = open_ended && options_.scriptFile.empty();
    Run_options::Get().Quit_after_online_race = open_ended;
    Run_options::Get().Server = options_.server;
    Run_options::Get().Services_host = options_.servicesHost;
    Run_options::Get().Services_port = options_.servicesPort;

    if (!options_.replayFile.empty() && !Set_up_replay()) return Finish();
    if (!options_.scriptFile.empty()) {
        std::string error;
        script_ = ScriptRunner::FromFile(options_.scriptFile, error);
        if (!script_) {
            std::fprintf(stderr, "korvane: %s\n", error.c_str());
            return 2;
        }
    }
    if (!options_.scene.empty() && !kv::SceneManager::HasScene(options_.scene)) {
        std::fprintf(stderr, "korvane: there is no scene named '%s'\n", options_.scene.c_str());
        return 2;
    }

    kv::Engine::Get().LoadSceneNow(Scene_names::Boot);
    started_at_ = kv::Time::unscaledTimeAsDouble();
    return 0;
}

bool GameApp::Step()
{
    if (!platform_->pumpEvents()) return false;
    const bool online = Connected_or_connecting();
    // Online, headless frames come four times as often: the start lights fall due on a
    // frame, and both riders must see them within a few milliseconds of each other.
    float dt = options_.headless && online ? Online_frame_seconds : platform_->nextFrameDelta();
    Jump_to_scene_once_menu_is_open();
    if (script_) script_->Before_frame();
    kv::Engine::Get().Tick(dt);
    ++frames_;
    platform_->present();
    if (options_.headless) pacer_.After_frame(dt, online);
    if (script_) {
        script_->After_frame();
        if (script_->Failed()) {
            exitCode_ = 1;
            return false;
        }
    }
    return !Should_stop();
}

int GameApp::Finish()
{
    // Refused, or never decided: the time is not confirmed.
    if (!options_.replayFile.empty() && !Race_replay::Get().Accepted) exitCode_ = 1;
    if (!options_.screenshotFile.empty() && !platform_->saveScreenshot(options_.screenshotFile)) {
        std::fprintf(stderr, "korvane: no picture to capture on this platform\n");
        exitCode_ = exitCode_ ? exitCode_ : 1;
    }
    kv::Engine::Get().NotifyApplicationQuit();
    if (!options_.reportFile.empty() && !Write_report()) exitCode_ = exitCode_ ? exitCode_ : 1;
    return exitCode_;
}

bool GameApp::Should_stop() const
{
    if (kv::Application::quitRequested()) return true;
    if (options_.frames) return frames_ >= *options_.frames;
    double elapsed = kv::Time::unscaledTimeAsDouble() - started_at_;
    if (options_.seconds) return elapsed >= *options_.seconds - 1e-9;
    if (script_ && !script_->Done()) return false;
    // A script that took the rider bot online leaves the rest of the race to the bot.
    if (script_) return !(Run_options::Get().Quit_after_online_race && Online_race());
    return false;
}

bool GameApp::Connected_or_connecting()
{
    if (kv::sdk::RealtimeClient::IsConnected()) return true;
    if (!Online_race()) return false;
    // A connection under way runs on the wall clock too: its time-outs are real seconds.
    auto* lobby = kv::FindObjectOfType<Launcher>();
    auto* quick = kv::FindObjectOfType<Fast_connect>();
    return (lobby && lobby->isConnecting) || (quick && quick->status == Fast_connect::Status::Connecting);
}

bool GameApp::Online_race()
{
    auto* game_manager = kv::FindObjectOfType<Game_manager>();
    return game_manager && game_manager->Multiplayer_game;
}

void GameApp::Jump_to_scene_once_menu_is_open()
{
    if (scene_jump_done_ || options_.scene.empty()) return;
    if (kv::SceneManager::activeSceneName() != Scene_names::Main_menu) return;
    auto* game_manager = kv::FindObjectOfType<Game_manager>();
    if (!game_manager) return;
    scene_jump_done_ = true;
    // As the menu's buttons and the track screen hand over to the loading screen.
    if (Scene_names::Is_track(options_.scene)) game_manager->Selected_track_number = options_.scene[6] - '1';
    game_manager->Scene_name_to_loader = options_.scene;
    kv::SceneManager::LoadScene(Scene_names::Loading_screen);
}

// Loads the log and sends the run to its track; a log that cannot be raced is refused here.
bool GameApp::Set_up_replay()
{
    Race_replay& replay = Race_replay::Get();
    exitCode_ = 1;
    auto bytes = kv::Files::Read(options_.replayFile);
    if (!bytes) {
        replay.Refuse("the log cannot be read");
        return false;
    }
    try {
        replay.Log = Race_input::Deserialize(*bytes);
    } catch (const kv::RecordError& e) {
        replay.Refuse(std::string("the log is damaged: ") + e.what());
        return false;
    }
    if (!Scene_names::Is_track(replay.Log->Track)) {
        replay.Refuse("the log names no track: '" + replay.Log->Track + "'");
        return false;
    }
    exitCode_ = 0;
    options_.scene = replay.Log->Track;
    options_.autopilot = false;
    Run_options::Get().Autopilot = false;
    Run_options::Get().Quit_after_race = false;
    Run_options::Get().Services_off = true;
    // A run that never reaches the finish still ends: the race, plus the way to its start.
    if (!options_.seconds && !options_.frames)
        options_.seconds = static_cast<double>(replay.Log->Steps.size()) * replay.Log->Fixed_step + 60.0;
    return true;
}

bool GameApp::Write_report() const
{
    nlohmann::ordered_json report;
    report["scene"] = kv::SceneManager::activeSceneName();
    report["frames"] = frames_;
    report["log_lines"] = kv::Log::Lines().size();
    if (auto* game_manager = kv::FindObjectOfType<Game_manager>())
        report["player"] = nlohmann::ordered_json::parse(
            kv::RecordReader::ToJson(game_manager->To_player_data().Serialize()))["fields"];
    // A race scene adds how the race went and where its ghost is.
    if (auto* laps = kv::FindObjectOfType<Checkpoint_system>()) {
        auto& race = report["race"];
        race["finished_laps"] = laps->Finished_laps;
        race["new_record_lap"] = laps->New_record_lap;
        race["new_record_total"] = laps->New_record_total;
        if (auto* gauge = kv::FindObjectOfType<Cauge_scipt>()) {
            race["best_lap_time"] = gauge->Best_lap_time;
            race["total_time"] = gauge->Total_time;
        }
        if (auto* ghost = kv::FindObjectOfType<Ghost_recorder>()) {
            race["ghost_file"] = ghost->Ghost_file_path();
            race["ghost_shown"] = ghost->Ghost_instantiated;
            race["ghost_samples"] = ghost->best_position_x.size();
        }
        if (auto* inputs = kv::FindObjectOfType<Race_input_recorder>(); inputs && inputs->Finished) {
            const kv::Vector3 p = inputs->Finish_position;
            const kv::Quaternion q = inputs->Finish_rotation;
            race["finish_pose"] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
        }
        if (auto* autopilot = kv::FindObjectOfType<Autopilot>(); autopilot && autopilot->Active)
            race["respawns"] = autopilot->Respawns;
    }
    if (!options_.replayFile.empty()) {
        const Race_replay& replay = Race_replay::Get();
        auto& r = report["replay"];
        r["accepted"] = replay.Accepted;
        r["reason"] = replay.Decided ? replay.Reason : std::string("the replay did not reach the finish");
        r["total_time"] = replay.Total_time;
        std::vector<float> laps;
        for (size_t i = 0; i < replay.Lap_ends.size(); ++i)
            laps.push_back(replay.Lap_ends[i] - (i ? replay.Lap_ends[i - 1] : 0.0f));
        r["lap_times"] = laps;
        // As the leaderboards take it, for whoever checks a reported time against the replay.
        r["total_ms"] = Race_score_ms(replay.Total_time);
        if (replay.Log) {
            r["claimed_total_time"] = replay.Log->Total_time;
            r["track"] = replay.Log->Track;
        }
    }
    std::ofstream out(options_.reportFile);
    // Paths and names may hold bytes that are not UTF-8; they print replaced rather than abort.
    out << report.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    if (!out) std::fprintf(stderr, "korvane: cannot write the report %s\n", options_.reportFile.c_str());
    return static_cast<bool>(out);
}
