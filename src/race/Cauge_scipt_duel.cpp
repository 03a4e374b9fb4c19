// The online half of the gauge: names, the opponent's laps, the winner and its booking, chat.
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/Game_manager.h"
#include "game/Race_time_text.h"
#include "game/Rank_ladder.h"
#include "race/Room_events.h"
#include "race/Bike_network.h"
#include "race/Cauge_scipt.h"
#include "sdk/multiplayer/RealtimeClient.h"

namespace {

// Used both to stop counting the opponent's laps and to decide the winner, so the two cannot drift
// apart.
constexpr int Race_laps = 3;

kv::sdk::RoomClient& Client() { return kv::sdk::RealtimeClient::Instance(); }

void Set(kv::Text* text, const std::string& value)
{
    if (text) text->text = value;
}

std::string Float_text(float value) { return std::to_string(value); }

}  // namespace

// Without a game manager the race counts as offline.
bool Cauge_scipt::Online() const { return game_manager && game_manager->Multiplayer_game; }

int Cauge_scipt::Room_player_count()
{
    const kv::sdk::Room* room = Client().CurrentRoom();
    // No room gives 0, which Save_lap_time treats like an opponent who has left.
    return room ? room->PlayerCount() : 0;
}

kv::Color Cauge_scipt::Lap_row_colour(bool ahead) { return ahead ? kv::Color(0, 1, 0, 1) : kv::Color(1, 0, 0, 1); }

void Cauge_scipt::OnEnable() { Client().AddEventReceiver(this); }

// Pairs with OnEnable, so the client does not go on calling a gauge that is switched off.
void Cauge_scipt::OnDisable() { Client().RemoveEventReceiver(this); }

// OnEvent expects exactly this order and these types, a float and then a 32-bit integer; a change
// here must be made there too.
void Cauge_scipt::Send_lap(float lap) { Client().RaiseEvent(Room_events::Lap, {lap, static_cast<std::int32_t>(Lap_time_array)}); }

void Cauge_scipt::Show_playernames()
{
    const kv::sdk::Room* room = Client().CurrentRoom();
    // Exactly two players are needed, since both entries of Players are read by index below.
    if (!room || room->PlayerCount() != 2) {
        Player_left();
        return;
    }
    // A repeated call starts from an empty list instead of piling up names.
    Players.clear();
    for (const kv::sdk::Player& player : room->Players()) {
        Players.push_back(player.NickName);
        kv::Log::Write(player.NickName);
    }
    Set(versus_text, Players[0] + "  VS  " + Players[1]);
    Set(Enemy_name, Players[1] + ":");
    Set(Player_name, Players[0] + ":");
}

void Cauge_scipt::OnEvent(const kv::sdk::EventData& event)
{
    if (event.Code != Room_events::Lap) return;
    const kv::sdk::Payload& payload = event.CustomData;
    // The size is checked before the entries are touched, and get_if gives null for another type,
    // so a malformed event is dropped without changing the duel.
    const float* lap_time = payload.size() >= 2 ? std::get_if<float>(&payload[0]) : nullptr;
    const std::int32_t* lap_index = payload.size() >= 2 ? std::get_if<std::int32_t>(&payload[1]) : nullptr;
    if (!lap_time || !lap_index) return;
    Enemy_lap(*lap_time, *lap_index);
}

void Cauge_scipt::Enemy_lap(float lap_time, int lap_index)
{
    // The rows and the result count three laps; anything past them is a peer out of step.
    if (Enemy_lap_time_array >= Race_laps) {
        kv::Log::Write("Lap event past the last lap ignored");
        return;
    }
    Enemy_laptime = lap_time;
    Enemy_total_laps = lap_index;
    // The sum of the opponent's laps is the race time that ConfirmWinner compares with Total_time.
    enemyTotalTime += Enemy_laptime;
    kv::Log::Write("EnemyTotalTime " + Float_text(enemyTotalTime));
    if (Enemy_lap_time_array < static_cast<int>(Lap_time_enemy.size())) {
        // The row comes from the laps received so far, not from the index in the event.
        kv::Text* row = Lap_time_enemy[static_cast<size_t>(Enemy_lap_time_array)];
        Set(row, std::to_string(Enemy_lap_time_array + 1) + ") Lap " + Race_time_text(Enemy_laptime));
        // For the opponent's second lap the test is against 2: green if this rider has finished
        // one lap, red if two.
        if (row) row->color = Lap_row_colour(Lap_time_array < Enemy_lap_time_array + 1);
    }
    Enemy_lap_time_array += 1;
    Check_multiplayer_winner();
}

// Runs after each counted lap of either rider. Checks made before anyone has three laps change
// nothing, and Winner_decided keeps later ones from booking the race again.
void Cauge_scipt::Check_multiplayer_winner() { StartCoroutine(ConfirmWinner()); }

kv::Coroutine Cauge_scipt::ConfirmWinner()
{
    // A third lap of the other rider that arrives within this wait is compared by time.
    co_await kv::WaitForSeconds{2.5f};
    if (Lap_time_array == Race_laps) {
        if (Enemy_lap_time_array == Race_laps && !Winner_decided) {
            kv::Log::Write("Comparing times " + Float_text(Total_time) + " enemy: " + Float_text(enemyTotalTime));
            // Equal totals go to WinGame.
            if (Total_time > enemyTotalTime)
                LostGame();
            else
                WinGame();
            Winner_decided = true;
        }
        // This rider has three laps and the other, even after the wait, two or fewer, so no times
        // are needed.
        if (Enemy_lap_time_array <= Race_laps - 1 && !Winner_decided) {
            WinGame();
            kv::Log::Write("Win without comparing");
            Winner_decided = true;
        }
    }
    // Still undecided here means that this rider has not finished three laps while the opponent
    // has.
    if (Enemy_lap_time_array == Race_laps && !Winner_decided) {
        LostGame();
        kv::Log::Write("Lost without comparing");
        Winner_decided = true;
    }
}

void Cauge_scipt::WinGame()
{
    if (chatBase) chatBase->SetActive(true);
    // Must stay ahead of Win_multiplayer_points, which uses game_manager unchecked.
    if (!game_manager) return;
    Win_multiplayer_points();
    Win_or_lose = true;
    game_manager->Multiplayer_wins += 1;
    // The loss booked at the start is taken back, unless the opponent's leaving did already.
    if (!Player_left_bool) game_manager->Multiplayer_losses -= 1;
    game_manager->Save();
    kv::Log::Write("*****You are the winner***** " + std::to_string(game_manager->Multiplayer_wins));
}

void Cauge_scipt::Win_multiplayer_points()
{
    // Needs game_manager to be set; WinGame checks it first.
    Rank_ladder::Award_win_points(*game_manager);
    // The opponent's leaving gave back the race's points; a win takes them again.
    if (Player_left_bool) game_manager->Level_system_add_points(-20);
}

// Leaves Multiplayer_losses alone, because the loss was already booked at the start of the race.
void Cauge_scipt::LostGame()
{
    if (chatBase) chatBase->SetActive(true);
    if (multiplayerLostPanel) multiplayerLostPanel->SetActive(true);
    Winner_decided = true;
    Win_or_lose = false;
    if (!game_manager) return;
    game_manager->Save();
    kv::Log::Write("*****You are the loser***** " + std::to_string(game_manager->Multiplayer_losses));
}

void Cauge_scipt::Player_left()
{
    // Several paths can report the same departure. This lets the refund of one loss and 20 points
    // happen once, and not after the race is decided.
    if (Winner_decided || Player_left_bool || !game_manager) return;
    // WinGame reads this flag to avoid taking the loss back twice, and Win_multiplayer_points to
    // cancel the 20 points.
    Player_left_bool = true;
    Set(versus_text, "Player 2 left");
    game_manager->Multiplayer_losses -= 1;
    game_manager->Level_system_add_points(20);
    game_manager->Save();
}

void Cauge_scipt::sendMessage()
{
    if (!chatInputField) return;
    if (bike_network) bike_network->SendChatMessage(chatInputField->text());
    // The field is emptied even when there is no bike_network to send through.
    chatInputField->SetText("");
}

// Each message replaces the one shown before; no history is kept.
void Cauge_scipt::receiveMessage(const std::string& ChatMessage) { Set(chatMessage, "Chat: " + ChatMessage); }
