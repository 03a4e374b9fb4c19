/*
 * Holds the player's record as its base class and keeps it in one file named after the build's
 * version. Start fills in first-run values, checks the file on disk, writes a new one if none is
 * usable, and then loads it. Load works on a separate copy and assigns it at the end, so a failed
 * load leaves the current values alone. It also moves the multiplayer rank with the points and
 * disconnects the multiplayer client on quit or destruction.
 */
#include "game/Game_manager.h"

#include <array>

#include "engine/core/Application.h"
#include "engine/core/Inspector.h"
#include "engine/core/Log.h"
#include "engine/core/Record.h"
#include "engine/input/Input.h"
#include "game/Build_config.h"
#include "game/PlayerData.h"
#include "game/Player_record_check.h"
#include "sdk/multiplayer/RealtimeClient.h"

namespace {

constexpr std::array<const char*, 11> kBikeNames{
    "Electric blue", "Midnight black", "Lambo yellow", "Red devil", "Military green", "Green light",
    "Blue light",    "Orange",         "Super chrome", "24k gold",  "Violet"};
constexpr std::array<const char*, 5> kTrackNames{"Playa Del Ingles", "Rovaniemi", "Suburb", "Portree", "Grasfield"};

// Why the file cannot be this build's record, or empty. A record of another version is
// never read, as a file of another version is not.
std::string Read_record(const std::string& path, PlayerData& out, bool& other_version)
{
    other_version = false;
    std::string why;
    auto bytes = kv::Files::Read(path, &why);
    if (!bytes) return "cannot be read: " + why;
    try {
        // The output is filled before the version is compared, so callers must go by the returned
        // text and not by what it holds.
        out = PlayerData::Deserialize(*bytes);
    } catch (const kv::RecordError& e) {
        return e.what();
    }
    const std::string& version = Build_config::Get().Version_code;
    if (out.Game_version_code == version) return {};
    other_version = true;
    return "it holds a record of version \"" + out.Game_version_code + "\", this game writes version " + version;
}

}  // namespace

// The build's version names the file, never a value read from a file.
std::string Game_manager::Save_file_path() const
{
    return kv::Application::persistentDataPath() + "/playerInfo_" + Build_config::Get().Version_code + ".dat";
}

void Game_manager::Start()
{
    Last_time_played_track = 5;
    Game_version_code = Build_config::Get().Version_code;
    kv::sdk::RealtimeClient::Instance().Settings().Regions = Build_config::Get().Room_server_list();
    // Set either way: Load replaces them all, and they are what a damaged field is repaired to.
    Set_first_run_values();
    // An unusable file counts as none: Save then writes the first-run values under its name and
    // Load reads them back. If that save fails too and no file exists, the values set above stay
    // in use.
    bool exists = kv::Files::Exists(Save_file_path()) && Keep_usable_save();
    Test_version = false;
    if (!exists) Save();
    Load();
}

void Game_manager::Set_first_run_values()
{
    Manual_gears = false;
    Multiplayer_rank = 5;
    Coins = 35000;
    Loot_box_count = 3;
    Use_tilt_controls = false;
    Invert_throttle = false;
    Invert_turning = false;
    Target_fps = 30;
    // The size checks leave a list that is too short as it is, without growing it.
    if (!Owned_bikes.empty()) Owned_bikes[0] = 1;
    if (Owned_tracks.size() > 4) Owned_tracks[4] = 1;
    Show_fps_count = false;
    Selected_bike_color = 1;
    Digital_throttle_controls = true;
    Digital_turning_controls = false;
    Multiplayer_tokens = 3;
}

// True tells Start to load the existing file, false to write a new one.
bool Game_manager::Keep_usable_save()
{
    const std::string path = Save_file_path();
    PlayerData data;
    bool other_version = false;
    if (std::string why = Read_record(path, data, other_version); !why.empty()) {
        kv::Log::Write("The save file " + path + " cannot be used: " + why);
        // The suffix records the cause: an intact record of another version is told apart from one
        // that could not be read or decoded.
        if (auto aside = kv::Files::SetAside(path, other_version ? ".other-version" : ".damaged"))
            kv::Log::Write("Kept the save file as " + *aside + "; starting as on a first run");
        else
            kv::Log::Write("Could not move the save file " + path + " aside; starting as on a first run");
        return false;
    }
    // At this point the object still holds the first-run values, so they are the fallback for
    // damaged fields.
    std::vector<std::string> repairs = Repair_player_record(data, To_player_data());
    if (repairs.empty()) return true;
    // The repaired record takes the file's place; the original is kept beside it.
    for (const std::string& line : repairs) kv::Log::Write("The save file " + path + " is repaired: " + line);
    // The original has to be moved before the next write takes over its name.
    if (auto aside = kv::Files::SetAside(path, ".damaged")) kv::Log::Write("Kept the original save file as " + *aside);
    if (!kv::Files::WriteAtomically(path, data.Serialize()))
        kv::Log::Write("Could not write the repaired save file " + path);
    return true;
}

PlayerData Game_manager::To_player_data() const
{
    // Slices the object down to its PlayerData base, which is the part that is serialized.
    return *this;
}

void Game_manager::Save()
{
    if (!kv::Files::WriteAtomically(Save_file_path(), To_player_data().Serialize())) {
        kv::Log::Write("Save failed: could not write " + Save_file_path());
        return;
    }
    kv::Log::Write("Save");
}

void Game_manager::Load()
{
    std::string path = Save_file_path();
    if (!kv::Files::Exists(path)) return;
    PlayerData data;
    bool other_version = false;
    if (std::string why = Read_record(path, data, other_version); !why.empty()) {
        kv::Log::Write("Load failed: " + path + ": " + why);
        return;
    }
    // Damaged fields fall back to the values now in memory, which after play are no longer the
    // first-run ones. The repair stays in memory until the next Save.
    for (const std::string& line : Repair_player_record(data, To_player_data()))
        kv::Log::Write("Load: repaired " + line);
    // The cast limits the assignment to the saved record; members that Game_manager adds itself
    // keep their values.
    static_cast<PlayerData&>(*this) = data;
    kv::Log::Write("Load");
    // The frame rate is part of the record, so it has to be applied again after each load.
    kv::Application::SetTargetFrameRate(Target_fps);
}

std::string Game_manager::Check_bike_name(int Bike_number) const
{
    // A number outside the table gives an empty name, which callers can show without a check of
    // their own.
    if (Bike_number < 0 || Bike_number >= static_cast<int>(kBikeNames.size())) return "";
    return kBikeNames[static_cast<size_t>(Bike_number)];
}

std::string Game_manager::Check_track_name(int track_number) const
{
    if (track_number < 0 || track_number >= static_cast<int>(kTrackNames.size())) return "";
    return kTrackNames[static_cast<size_t>(track_number)];
}

// Rank 1 is the best and 5 the lowest. More than 500 points move up one rank and reset the points,
// dropping the surplus: 480 + 50 at rank 3 gives rank 2 with 0. Exactly 500 does not promote, and
// at rank 1 the points keep growing.
void Game_manager::Level_system_add_points(int points)
{
    Multiplayer_points += points;
    if (Multiplayer_points > 0) {
        if (Multiplayer_points > 500 && Multiplayer_rank >= 2 && Multiplayer_rank <= 5) {
            Multiplayer_rank -= 1;
            Multiplayer_points = 0;
        }
    } else if (Multiplayer_rank == 5) {
        // There is no rank below 5, so a loss there stops at zero.
        Multiplayer_points = 0;
    } else if (Multiplayer_points < 0 && Multiplayer_rank >= 1 && Multiplayer_rank <= 4) {
        Multiplayer_rank += 1;
        // A demoted player enters the lower rank at its top: 20 - 30 at rank 2 gives rank 3 with
        // 500, and a single point more wins the rank back.
        Multiplayer_points = 500;
    }
    kv::Log::Write("Multiplayer points: " + std::to_string(Multiplayer_points) + " Multiplayer level" +
                   std::to_string(Multiplayer_rank));
}

void Game_manager::Update()
{
    if (kv::Input::GetKeyDown(kv::KeyCode::S)) Save();
    // Reading the file back discards what changed since the last save.
    if (kv::Input::GetKeyDown(kv::KeyCode::L)) Load();
}

void Game_manager::OnApplicationPause(bool) { kv::Log::Write("Paused"); }

void Game_manager::OnApplicationQuit()
{
    kv::Log::Write("Quit");
    kv::sdk::RealtimeClient::Disconnect();
}

// Covers destruction without a quit; after a quit it can be the second call, which Disconnect has
// to accept.
void Game_manager::OnDestroy() { kv::sdk::RealtimeClient::Disconnect(); }

void Game_manager::Inspect(kv::Inspector& in)
{
    in.Field("Test_version", Test_version);
    in.Field("Selected_track_number", Selected_track_number);
    in.Field("Scene_name_to_loader", Scene_name_to_loader);
    in.Field("Last_scene_name", Last_scene_name);
    in.Field("Last_time_played_track", Last_time_played_track);
    in.Field("Multiplayer_game", Multiplayer_game);
    in.Field("UI_lerp_color", UI_lerp_color);
    // The record's fields come from PlayerData::Visit, so one added there appears in the inspector
    // without a change here.
    PlayerData::Visit(*this, [&in](const char* name, auto& value) { in.Field(name, value); });
}
