#pragma once
// The online lobby: shows the online record and rank, keeps the player's name, mode, track
// and room name, connects to the room service and puts the player into a two-player room,
// a random one on the track (quick race) or a private one both players name. The room's
// creator loads the track; the joiner follows by the room's scene synchronisation.
#include <string>

#include "engine/core/Component.h"
#include "sdk/multiplayer/RealtimeClient.h"

namespace kv {
class Dropdown;
class InputField;
class Slider;
class Text;
}  // namespace kv
class Ads_manager;
class Game_manager;
class Sound_manager;

class Launcher : public kv::Component, public kv::sdk::RoomCallbacks {
    KV_COMPONENT(Launcher)
public:
    Game_manager* game_manager = nullptr;
    Sound_manager* sound_manager = nullptr;
    Ads_manager* ads_manager = nullptr;
    static constexpr const char* MAP_PROP_KEY = "Track_";
    kv::sdk::Properties standardProperties;
    kv::sdk::Properties joinableRoomProperties;
    int Total_map_count = 5;
    bool create_custom_room = false;
    bool Connect_without_custom_settings = false;
    bool Connect_using_custom_settings = false;
    float ratio_temp = 0;
    std::string gameVersion;
    bool isConnecting = false;

    // Set in the scene.
    kv::Dropdown* Region_selector = nullptr;
    kv::Text* Room_not_found_text = nullptr;
    kv::InputField* Room_name_to_join = nullptr;
    kv::Text* Room_name_text = nullptr;
    kv::InputField* Player_name = nullptr;
    kv::GameObject* Help_panel = nullptr;
    kv::GameObject* Multiplayer_tokens_panel = nullptr;
    kv::Text* Multiplayer_tokens = nullptr;
    kv::Dropdown* Game_connection_mode = nullptr;
    kv::Text* Races = nullptr;
    kv::Text* Wins = nullptr;
    kv::Text* Losses = nullptr;
    kv::Text* Ratio = nullptr;
    kv::Text* Rank = nullptr;
    kv::Slider* Multiplayer_rank_slider = nullptr;
    kv::GameObject* Room_name_field = nullptr;
    kv::Dropdown* Track_name_dropdown = nullptr;
    kv::GameObject* Connecting_panel = nullptr;

    // Bound to the lobby's controls.
    void Quick_race_button();
    void Back_button();
    void Hide_help_panel();
    void Watch_rewarded_video();
    void Player_inputfield_edited();
    void Room_inputfield_edited();
    void Game_mode_changed();
    void Track_dropdown_edited();
    void Region_dropdown_edited();
    void Multiplayer_button_click_add();
    void Multiplayer_button_click_minus();

    void Check_connection_options();
    void Connect();
    void Quick_connect();
    void Connect_with_custom_filter();
    void Create_custom_room();
    void Select_random_track();
    void Failed_to_find_room_name();

    // From the room client.
    void OnConnectedToMaster() override;
    void OnDisconnected(kv::sdk::DisconnectCause cause) override;
    void OnJoinRandomFailed(kv::sdk::ErrorCode code, const std::string& message) override;
    void OnJoinRoomFailed(kv::sdk::ErrorCode code, const std::string& message) override;
    void OnCreateRoomFailed(kv::sdk::ErrorCode code, const std::string& message) override;
    void OnJoinedRoom() override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void Inspect(kv::Inspector& in) override;

private:
    bool Chosen_track_locked() const;
    int Track_option() const;
    void Show_rank();
    void Show_tokens();
};
