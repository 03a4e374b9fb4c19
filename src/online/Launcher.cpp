/*
 * Runs the multiplayer menu: it fills the widgets from saved progress and preferences, then takes
 * the player into a two-player room. A race request sets one of three flags, and Connect either
 * acts on it at once or opens a connection and leaves it to OnConnectedToMaster. A failed random
 * join creates a room, and the client alone in a room loads the track. Tokens gate the request,
 * and a watched advert adds more.
 */
#include "online/Launcher.h"

#include "engine/core/Engine.h"
#include "engine/core/Inspector.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/Game_manager.h"
#include "game/Rank_ladder.h"
#include "game/Scene_names.h"
#include "game/Sound_manager.h"
#include "online/Lobby_texts.h"
#include "online/Room_service.h"
#include "race/Room_events.h"
#include "services/Ads_manager.h"

namespace {

// Position in the region dropdown that Start selects and saves, with the dropdown locked.
constexpr int Fixed_region_option = 13;
// Position in the track dropdown, used for quick races and as the fallback when a random pick is
// locked.
constexpr int Quick_race_track_option = 5;
constexpr kv::Color Field_white = kv::Color::white();
constexpr kv::Color Field_red{1, 0, 0, 1};

kv::sdk::RoomClient& Client() { return kv::sdk::RealtimeClient::Instance(); }

// Widgets may be absent from the scene, so these helpers quietly do nothing on null.
void Set(kv::Text* text, const std::string& value)
{
    if (text) text->text = value;
}

void Paint(kv::Component* widget, kv::Color color)
{
    if (!widget) return;
    if (auto* background = widget->GetComponent<kv::Image>()) background->color = color;
}

// Gives an empty string without a dropdown or options; otherwise value() must be a valid index
// into the options.
std::string Option_text(const kv::Dropdown* dropdown)
{
    if (!dropdown || dropdown->options.empty()) return "";
    return dropdown->options[static_cast<size_t>(dropdown->value())];
}

}  // namespace

void Launcher::Awake()
{
    // Needed for the second player: OnJoinedRoom loads the track only on the client that is alone,
    // and the other follows by scene synchronisation.
    Client().SetAutomaticallySyncScene(true);
    game_manager = kv::FindObjectOfType<Game_manager>();
    ads_manager = kv::FindObjectOfType<Ads_manager>();
    sound_manager = kv::FindObjectOfType<Sound_manager>();
}

void Launcher::OnEnable() { Client().AddCallbackTarget(this); }

void Launcher::OnDisable() { Client().RemoveCallbackTarget(this); }

void Launcher::Start()
{
    if (!game_manager) return;
    using kv::PlayerPrefs;
    // Written before the saved region is read back further down, so that later restore yields this
    // same option and not an older choice.
    PlayerPrefs::SetInt("Region_dropdown_value", Fixed_region_option);
    if (Region_selector) {
        Region_selector->SetValueWithoutNotify(Fixed_region_option);
        Region_selector->interactable = false;
    }

    const int wins = game_manager->Multiplayer_wins, losses = game_manager->Multiplayer_losses;
    Set(Wins, "Win: " + std::to_string(wins));
    Set(Losses, "Loss: " + std::to_string(losses));
    ratio_temp = Lobby_texts::Win_ratio(wins, losses);
    Set(Races, "Races: " + std::to_string(wins + losses));
    Set(Ratio, Lobby_texts::Ratio_text(wins, losses));
    Show_rank();
    // The panel appears only when no token is left.
    if (Multiplayer_tokens_panel) Multiplayer_tokens_panel->SetActive(game_manager->Multiplayer_tokens <= 0);
    gameVersion = game_manager->Game_version_code;

    Paint(Room_name_to_join, Field_white);
    Set(Room_not_found_text, "");
    if (Room_name_field) Room_name_field->SetActive(false);
    Set(Room_name_text, "");
    // Other online components test this flag to choose between room and local play. Back_button
    // clears it again.
    game_manager->Multiplayer_game = true;
    game_manager->Last_scene_name = Scene_names::Launcher;
    if (ads_manager) ads_manager->Show_banner();
    Show_tokens();
    if (Connecting_panel) Connecting_panel->SetActive(false);

    Total_map_count = 5;
    // The options must exist before the saved track index is applied below.
    if (Track_name_dropdown) {
        Track_name_dropdown->ClearOptions();
        Track_name_dropdown->AddOptions(Lobby_texts::Track_options(*game_manager));
        Track_name_dropdown->RefreshShownValue();
    }
    // The setters without notification keep the edit handlers from running while the form is half
    // filled.
    if (Player_name)
        Player_name->SetTextWithoutNotify(PlayerPrefs::HasKey("PlayerName")
                                              ? PlayerPrefs::GetString("PlayerName")
                                              : "Player" + std::to_string(kv::Random::Range(0, 100000)));
    // Comes after the player name because the default room name starts with it. With the name
    // Player42 and a draw of 7 it is Player427.
    if (Room_name_to_join)
        Room_name_to_join->SetTextWithoutNotify(
            PlayerPrefs::HasKey("Room_name_to_join")
                ? PlayerPrefs::GetString("Room_name_to_join")
                : (Player_name ? Player_name->text() : "") + std::to_string(kv::Random::Range(0, 10000)));
    if (Game_connection_mode && PlayerPrefs::HasKey("Game_connection_mode"))
        Game_connection_mode->SetValueWithoutNotify(PlayerPrefs::GetInt("Game_connection_mode"));
    if (Track_name_dropdown && PlayerPrefs::HasKey("Selected_online_track"))
        Track_name_dropdown->SetValueWithoutNotify(PlayerPrefs::GetInt("Selected_online_track"));
    if (Region_selector && PlayerPrefs::HasKey("Region_dropdown_value"))
        Region_selector->SetValueWithoutNotify(PlayerPrefs::GetInt("Region_dropdown_value"));
    // Called by hand since the setters above notified nobody. This one saves a generated name, so
    // it stays the same next time, and hands the nickname to the client.
    Player_inputfield_edited();
    // Applies the restored mode to the widgets. In quick mode this replaces the track restored
    // above with the quick race track.
    Game_mode_changed();
}

// Polls for a finished advert. The flag is cleared before paying, so one video pays once: 0 tokens
// become 2, are saved, and the panel closes.
void Launcher::Update()
{
    if (!ads_manager || !ads_manager->Rewarded_video_watched) return;
    ads_manager->Rewarded_video_watched = false;
    game_manager->Multiplayer_tokens += 2;
    Show_tokens();
    game_manager->Save();
    if (Multiplayer_tokens_panel) Multiplayer_tokens_panel->SetActive(false);
}

void Launcher::Show_rank()
{
    Set(Rank, Lobby_texts::Rank_text(game_manager->Multiplayer_rank, game_manager->Multiplayer_points));
    if (Multiplayer_rank_slider) Multiplayer_rank_slider->SetValueWithoutNotify(static_cast<float>(game_manager->Multiplayer_points));
}

void Launcher::Show_tokens() { Set(Multiplayer_tokens, "Multiplayer tokens: " + std::to_string(game_manager->Multiplayer_tokens)); }

// Option 0 means no particular track, and a missing dropdown counts the same.
int Launcher::Track_option() const { return Track_name_dropdown ? Track_name_dropdown->value() : 0; }

// A lock is recognised by the option's text alone, so the texts from Track_options must use
// exactly Lobby_texts::Locked_track for a locked track.
bool Launcher::Chosen_track_locked() const { return Option_text(Track_name_dropdown) == Lobby_texts::Locked_track; }

// The nickname combines the typed name with the rank, while the preference keeps only the typed
// name.
void Launcher::Player_inputfield_edited()
{
    const std::string name = Player_name ? Player_name->text() : "";
    kv::PlayerPrefs::SetString("PlayerName", name);
    Client().SetNickName(Lobby_texts::Nick_name(name, game_manager->Multiplayer_rank));
}

// Mode 1 is a private race under a room name both players type, so the name field and track choice
// open up. Any other mode is a quick race, where the name is hidden and the track fixed.
void Launcher::Game_mode_changed()
{
    if (sound_manager) sound_manager->Play_button_click();
    const int mode = Game_connection_mode ? Game_connection_mode->value() : 0;
    kv::PlayerPrefs::SetInt("Game_connection_mode", mode);
    if (mode == 1) {
        Set(Room_name_text, "Room name you both use:");
        if (Help_panel) Help_panel->SetActive(true);
        if (Room_name_field) Room_name_field->SetActive(true);
        if (Track_name_dropdown) Track_name_dropdown->interactable = true;
        return;
    }
    Set(Room_name_text, "");
    Set(Room_not_found_text, "");
    if (Room_name_field) Room_name_field->SetActive(false);
    if (Track_name_dropdown) {
        // Quick races meet on the track every player owns from the start.
        Track_name_dropdown->SetValueWithoutNotify(Quick_race_track_option);
        Track_name_dropdown->interactable = false;
    }
}

// A locked track can still be selected and saved; it is only painted red here, and the refusal
// comes when connecting.
void Launcher::Track_dropdown_edited()
{
    if (sound_manager) sound_manager->Play_button_click();
    kv::PlayerPrefs::SetInt("Selected_online_track", Track_option());
    Paint(Track_name_dropdown, Chosen_track_locked() ? Field_red : Field_white);
}

void Launcher::Room_inputfield_edited()
{
    if (sound_manager) sound_manager->Play_button_click();
    kv::PlayerPrefs::SetString("Room_name_to_join", Room_name_to_join ? Room_name_to_join->text() : "");
}

void Launcher::Region_dropdown_edited()
{
    if (sound_manager) sound_manager->Play_button_click();
    // Connect sets the region only when it opens a new connection, so the current one has to go
    // for a new choice to count.
    if (Client().IsConnected()) Client().Disconnect();
    kv::PlayerPrefs::SetInt("Region_dropdown_value", Region_selector ? Region_selector->value() : 0);
}

void Launcher::Quick_race_button()
{
    if (sound_manager) sound_manager->Play_button_click();
    // Cleared on each press so that a flag left from an earlier attempt cannot send a second
    // request alongside the new one.
    create_custom_room = Connect_without_custom_settings = Connect_using_custom_settings = false;
    if (game_manager->Multiplayer_tokens <= 0) {
        if (Multiplayer_tokens_panel) Multiplayer_tokens_panel->SetActive(true);
        return;
    }
    if (Multiplayer_tokens_panel) Multiplayer_tokens_panel->SetActive(false);
    // The token is paid when the race starts, not here.
    Check_connection_options();
}

// Sets exactly one request flag before connecting. In quick mode the dropdown stands at option 5,
// which leads to a search filtered by track; option 0, as with no dropdown, leads to an unfiltered
// search.
void Launcher::Check_connection_options()
{
    const int mode = Game_connection_mode ? Game_connection_mode->value() : 0;
    if (mode == 1) {
        // The room name is the only way for two players to meet in this mode, so an empty one is
        // refused before any connection.
        if (!Room_name_to_join || Room_name_to_join->text().empty()) {
            Failed_to_find_room_name();
            return;
        }
        create_custom_room = true;
        // Has to run before the lock check, which looks at the option finally selected.
        if (Track_option() == 0) Select_random_track();
        if (!Chosen_track_locked()) Connect();
        return;
    }
    if (Track_option() != 0) {
        Connect_using_custom_settings = true;
        if (!Chosen_track_locked()) Connect();
    } else {
        Connect_without_custom_settings = true;
        Connect();
    }
}

void Launcher::Connect()
{
    if (Connecting_panel) Connecting_panel->SetActive(true);
    kv::sdk::RoomClient& client = Client();
    // With a connection already up no new OnConnectedToMaster is awaited, so the request goes out
    // here.
    if (client.IsConnected()) {
        if (Connect_without_custom_settings) Quick_connect();
        if (Connect_using_custom_settings) Connect_with_custom_filter();
        if (create_custom_room) Create_custom_room();
        return;
    }
    // Version, region and service setup all have to be in place before ConnectUsingSettings.
    client.SetGameVersion(gameVersion);
    const std::string region = Option_text(Region_selector);
    // The best-region entry is a label, not a region, so it is passed on as an empty name.
    client.SetFixedRegion(region == Lobby_texts::Best_region ? "" : region);
    Room_service::Prepare(client);
    isConnecting = client.ConnectUsingSettings();
}

void Launcher::OnConnectedToMaster()
{
    // Ignores a connection that Connect did not ask for, since no request is then waiting.
    if (!isConnecting) return;
    if (Connect_using_custom_settings) Connect_with_custom_filter();
    if (Connect_without_custom_settings) Quick_connect();
    if (create_custom_room) Create_custom_room();
    // Cleared once the request is sent, so a later callback does not repeat it.
    isConnecting = false;
}

// A dropped attempt must not leave its request waiting for some later connection.
void Launcher::OnDisconnected(kv::sdk::DisconnectCause) { isConnecting = false; }

void Launcher::Quick_connect() { Client().JoinRandomRoom(); }

// Looks for a two-player room on the chosen track. The key and the player limit must agree with
// what OnJoinRandomFailed puts on a new room, or the two players would not find each other.
void Launcher::Connect_with_custom_filter()
{
    joinableRoomProperties = {{Room_events::Map_code, Track_option()}};
    Client().JoinRandomRoom(joinableRoomProperties, 2);
}

// No suitable room is the normal case for the first player, so this opens one and waits for a
// second.
void Launcher::OnJoinRandomFailed(kv::sdk::ErrorCode, const std::string&)
{
    // The room needs a definite track, so an open choice is settled before the properties are
    // built.
    if (Track_option() == 0) Select_random_track();
    standardProperties = {{Room_events::Map_code, Track_option()}};
    kv::sdk::RoomOptions options;
    options.MaxPlayers = 2;
    options.IsVisible = true;
    options.IsOpen = true;
    options.CustomRoomProperties = standardProperties;
    // The map code is also listed for the lobby, as it is the key other clients filter by.
    options.CustomRoomPropertiesForLobby = {Room_events::Map_code};
    Client().CreateRoom("", options);
}

// Draws a track and writes it to the dropdown, where Track_option picks it up. If the drawn
// option, say 3, shows the locked text, the quick race track is used instead. Without a dropdown
// the draw has no effect.
void Launcher::Select_random_track()
{
    int option = kv::Random::Range(1, Total_map_count);
    if (Track_name_dropdown && static_cast<size_t>(option) < Track_name_dropdown->options.size() &&
        Track_name_dropdown->options[static_cast<size_t>(option)] == Lobby_texts::Locked_track)
        option = Quick_race_track_option;
    if (Track_name_dropdown) Track_name_dropdown->SetValueWithoutNotify(option);
}

void Launcher::Create_custom_room()
{
    kv::sdk::RoomOptions options;
    options.MaxPlayers = 2;
    // Hidden from the room list, since the two players reach it by its name.
    options.IsVisible = false;
    options.CustomRoomProperties = standardProperties;
    // Both players make the same call: whoever comes first creates the room and the other joins
    // it, so neither has to choose a role.
    Client().JoinOrCreateRoom(Room_name_to_join ? Room_name_to_join->text() : "", options,
                              {Room_events::Custom_room_lobby, kv::sdk::LobbyType::SqlLobby});
}

// A count of 1 means this client is alone and so decides the scene; no current room counts as 0
// and loads nothing. The level name is MAP_PROP_KEY followed by the option number, so option 5
// ends in 5. Option 0 or a locked track loads nothing.
void Launcher::OnJoinedRoom()
{
    kv::sdk::RoomClient& client = Client();
    const int players = client.CurrentRoom() ? client.CurrentRoom()->PlayerCount() : 0;
    if (players == 1) kv::Log::Write("We load the 'Room for 1' ");
    // The joiner follows the creator's scene by the room's scene synchronisation.
    if (players == 1 && !Chosen_track_locked() && Track_option() != 0)
        client.LoadLevel(MAP_PROP_KEY + std::to_string(Track_option()));
}

void Launcher::OnJoinRoomFailed(kv::sdk::ErrorCode, const std::string&) { Failed_to_find_room_name(); }

void Launcher::OnCreateRoomFailed(kv::sdk::ErrorCode, const std::string&) { Failed_to_find_room_name(); }

// Common end for an empty name, a failed join and a failed creation. Hiding the connecting panel
// gives the player the form back for another try. A failed random join does not come here, as it
// creates a room instead.
void Launcher::Failed_to_find_room_name()
{
    Set(Room_not_found_text, "Game already started");
    Paint(Room_name_to_join, Field_red);
    if (Connecting_panel) Connecting_panel->SetActive(false);
}

void Launcher::Back_button()
{
    if (sound_manager) sound_manager->Play_button_click();
    if (Client().IsConnected()) Client().Disconnect();
    game_manager->Multiplayer_game = false;
    // The menu is named as the target first, because the scene loaded next is the loading screen
    // and not the menu itself.
    game_manager->Scene_name_to_loader = Scene_names::Main_menu;
    kv::SceneManager::LoadScene(Scene_names::Loading_screen);
}

void Launcher::Hide_help_panel()
{
    if (sound_manager) sound_manager->Play_button_click();
    if (Help_panel) Help_panel->SetActive(false);
}

// Only asks for the advert. The tokens are added in Update, once the ads manager reports the video
// as watched.
void Launcher::Watch_rewarded_video()
{
    if (sound_manager) sound_manager->Play_button_click();
    if (!ads_manager) return;
    ads_manager->UserChoseToWatchAd();
    ads_manager->Load_rewarded_ad();
}

// Adds the points of a win without a race, then redraws, because the rank text and slider do not
// follow the game manager by themselves.
void Launcher::Multiplayer_button_click_add()
{
    Rank_ladder::Award_win_points(*game_manager);
    Show_rank();
}

void Launcher::Multiplayer_button_click_minus()
{
    // Points are taken away by adding a negative amount, so 50 would be lowered by 20 through the
    // same level system that raises it.
    game_manager->Level_system_add_points(-20);
    Show_rank();
}

void Launcher::Inspect(kv::Inspector& in)
{
    in.Field("Total_map_count", Total_map_count);
    in.Field("create_custom_room", create_custom_room);
    in.Field("Connect_without_custom_settings", Connect_without_custom_settings);
    in.Field("Connect_using_custom_settings", Connect_using_custom_settings);
    in.Field("ratio_temp", ratio_temp);
    in.Field("gameVersion", gameVersion);
    in.Field("isConnecting", isConnecting);
}
