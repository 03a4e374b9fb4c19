#pragma once
// The bike's gauge: rev dial with colour bands and the limiter blink, speed and gear digits
// (mirrored on the bike's own speedometer), the throttle and brake arc, the running lap time,
// the gear-shift light (which makes the shift in automatic mode), and the lap list.
// Online it also carries the duel: both riders' names, the opponent's laps, the winner,
// the booking of the result, and the chat line after it.
#include <string>
#include <vector>

#include "bike/Rev_gauge.h"
#include "engine/core/Component.h"
#include "engine/core/math/Color.h"
#include "sdk/multiplayer/RoomCallbacks.h"

namespace kv {
class Image;
class InputField;
class Rigidbody;
class Text;
class TextMesh;
}  // namespace kv
class Accelaration;
class Bike_network;
class Check_road;
class Game_manager;

class Cauge_scipt : public kv::Component, public Rev_gauge, public kv::sdk::EventReceiver {
    KV_COMPONENT(Cauge_scipt)
public:
    kv::GameObject* Motorcycle = nullptr;
    Accelaration* accelearation = nullptr;
    Game_manager* game_manager = nullptr;
    Bike_network* bike_network = nullptr;

    // Set in the template; any of them may be missing.
    kv::Image* Rpm_indicator = nullptr;
    kv::Text* Rpm = nullptr;
    kv::Text* Speed_text = nullptr;
    kv::Text* Gear_text = nullptr;
    kv::TextMesh* Bike_speedometer_rpm = nullptr;
    kv::TextMesh* Bike_speedometer_speed = nullptr;
    kv::TextMesh* Bike_speedometer_gear = nullptr;
    kv::Image* Throttle = nullptr;
    kv::Text* timer = nullptr;
    kv::Image* Gear_light_image = nullptr;
    kv::Text* Wheelie_timer = nullptr;
    std::vector<kv::Text*> Lap_time;        // one row per lap
    std::vector<kv::Text*> Lap_time_enemy;  // the opponent's rows in a duel

    float Gauge_rpm = 0;
    float Shown_rpm() const override { return Gauge_rpm; }
    bool Flash_cycle = false;
    int Lap_time_array = 0;
    float Best_lap_time = 0;
    float Total_time = 0;
    // The duel, set in the template.
    kv::Text* versus_text = nullptr;
    kv::Text* Player_name = nullptr;
    kv::Text* Enemy_name = nullptr;
    kv::InputField* chatInputField = nullptr;
    kv::Text* chatMessage = nullptr;
    kv::GameObject* chatBase = nullptr;
    kv::GameObject* multiplayerLostPanel = nullptr;
    // The duel's state.
    std::vector<std::string> Players;
    int Enemy_lap_time_array = 0;
    float Enemy_laptime = 0;
    int Enemy_total_laps = 0;
    float enemyTotalTime = 0;
    bool Player_left_bool = false;
    bool Winner_decided = false;
    bool Win_or_lose = false;

    void Save_lap_time();
    void Reset_data();
    void Flash_gauge();
    void Flash_gear_light();

    // The duel.
    void Show_playernames();
    void Player_left();
    void Check_multiplayer_winner();
    void WinGame();
    void Win_multiplayer_points();
    void LostGame();
    void sendMessage();
    void receiveMessage(const std::string& ChatMessage);
    void OnEvent(const kv::sdk::EventData& event) override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void Inspect(kv::Inspector& in) override;

private:
    Check_road* road_ = nullptr;
    kv::Rigidbody* body_ = nullptr;

    // km/h shown on the dial.
    float Shown_speed() const;
    // The rev dial's fill and colours and the throttle arc: pictures only.
    void Show_dials();
    kv::Coroutine Gauge_flash();
    kv::Coroutine Gear_light_flash();
    kv::Coroutine ConfirmWinner();
    bool Online() const;
    static int Room_player_count();
    // A lap row is green while the other rider has not completed that lap yet, else red.
    static kv::Color Lap_row_colour(bool ahead);
    void Send_lap(float lap);
    void Enemy_lap(float lap_time, int lap_index);
};
