// The duel's result on each side: who wins from the laps, what is booked, and that it is
// booked once.
#include <gtest/gtest.h>

#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "race/Bike_network.h"
#include "race/Finished_panel_script.h"
#include "race/Room_events.h"
#include "support/Lap_race.h"

using namespace kv;

namespace {

class Duel : public Lap_race {
protected:
    // As the start event leaves a new player: the race's loss and token booked in advance.
    void Booked_start()
    {
        Manager()->Multiplayer_rank = 5;
        Manager()->Multiplayer_points = 0;
        Manager()->Multiplayer_wins = 0;
        Manager()->Multiplayer_losses = 1;
    }
    void Enemy_lap(float time, int index)
    {
        sdk::EventData lap;
        lap.Code = Room_events::Lap;
        lap.CustomData = {time, static_cast<std::int32_t>(index)};
        gauge->OnEvent(lap);
    }
};

}  // namespace

TEST_F(Duel, TheLapsDecideAndTheResultIsBookedOnce)
{
    struct Case {
        int own_laps, enemy_laps;
        float own_total, enemy_total;
        bool decided, won;
    } cases[] = {
        {3, 3, 100, 101, true, true},   // faster
        {3, 3, 101, 100, true, false},  // slower
        {3, 3, 100, 100, true, true},   // equal totals win on each side
        {3, 2, 100, 0, true, true},     // finished first: win without comparing
        {2, 3, 0, 100, true, false},    // the other finished first
        {2, 2, 0, 0, false, false},     // nobody has finished
    };
    Open_race(false, true);
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.own_laps << " laps against " << c.enemy_laps << ", " << c.own_total
                                        << " against " << c.enemy_total);
        gauge->Reset_data();
        Booked_start();
        gauge->Lap_time_array = c.own_laps;
        gauge->Enemy_lap_time_array = c.enemy_laps;
        gauge->Total_time = c.own_total;
        gauge->enemyTotalTime = c.enemy_total;
        // Several checks may run at once; one result is booked.
        gauge->Check_multiplayer_winner();
        Seconds(1);
        gauge->Check_multiplayer_winner();
        Seconds(1.4f);
        EXPECT_FALSE(gauge->Winner_decided) << "decided only 2.5 s after the lap";
        Seconds(2);
        EXPECT_EQ(gauge->Winner_decided, c.decided);
        EXPECT_EQ(gauge->Win_or_lose, c.won);
        EXPECT_EQ(Manager()->Multiplayer_wins, c.won ? 1 : 0);
        EXPECT_EQ(Manager()->Multiplayer_losses, c.won ? 0 : 1);
        EXPECT_EQ(Manager()->Multiplayer_points, c.won ? 100 : 0);
        EXPECT_EQ(gauge->chatBase->activeSelf(), c.decided);
        EXPECT_EQ(gauge->multiplayerLostPanel->activeSelf(), c.decided && !c.won);
        gauge->chatBase->SetActive(false);
        gauge->multiplayerLostPanel->SetActive(false);
    }
}

TEST_F(Duel, TheOthersLastLapWithinTheWaitIsComparedByTime)
{
    Open_race(false, true);
    Booked_start();
    gauge->Lap_time_array = 2;
    Enemy_lap(50, 0);
    Enemy_lap(50, 1);
    Seconds(3);
    gauge->Lap_time_array = 3;  // the player's third lap, ahead of the other's
    gauge->Total_time = 150;
    gauge->Check_multiplayer_winner();
    Seconds(1);
    Enemy_lap(49, 2);  // 149 in all: faster
    Seconds(2);
    EXPECT_TRUE(gauge->Winner_decided);
    EXPECT_FALSE(gauge->Win_or_lose);
    EXPECT_FLOAT_EQ(gauge->enemyTotalTime, 149);
    EXPECT_EQ(gauge->Lap_time_enemy[2]->text, "3) Lap 0:49.00");
    EXPECT_EQ(gauge->Lap_time_enemy[2]->color, Color(1, 0, 0, 1)) << "the player had completed that lap first";
    // A fourth lap from a peer out of step changes nothing.
    Enemy_lap(10, 3);
    EXPECT_EQ(gauge->Enemy_lap_time_array, 3);
    EXPECT_FLOAT_EQ(gauge->enemyTotalTime, 149);
}

TEST_F(Duel, AnOpponentWhoLeftGivesTheLossBackOnceAndAWinStillPays)
{
    Open_race(false, true);
    Booked_start();
    gauge->Player_left();
    gauge->Player_left();
    EXPECT_EQ(gauge->versus_text->text, "Player 2 left");
    EXPECT_EQ(Manager()->Multiplayer_losses, 0);
    EXPECT_EQ(Manager()->Multiplayer_points, 20);
    gauge->Lap_time_array = 3;
    gauge->Enemy_lap_time_array = 1;
    gauge->Check_multiplayer_winner();
    Seconds(3);
    EXPECT_TRUE(gauge->Win_or_lose);
    EXPECT_EQ(Manager()->Multiplayer_wins, 1);
    EXPECT_EQ(Manager()->Multiplayer_losses, 0) << "not taken back twice";
    EXPECT_EQ(Manager()->Multiplayer_points, 100) << "20 back, Bronze's 100, and the race's 20 again";
    gauge->Player_left();
    EXPECT_EQ(Manager()->Multiplayer_points, 100) << "nothing once decided";
}

TEST_F(Duel, ChatLinesGoToTheRoomAndTheLastOneShows)
{
    Open_race(false, true);
    gauge->receiveMessage("gg");
    EXPECT_EQ(gauge->chatMessage->text, "Chat: gg");
    gauge->chatInputField->SetText("rematch?");
    gauge->sendMessage();
    EXPECT_EQ(gauge->chatInputField->text(), "") << "the field empties once sent";
}

TEST_F(Duel, OnlineEachRiderIsPutBackInALaneOfItsOwn)
{
    // Here the rider is not the room's master (there is no room): 4 m behind each checkpoint.
    Open_race(false, true);
    GameObject* checkpoint = checkpoints[1];
    Transform* at = checkpoint->transform();
    Enter(checkpoint);
    EXPECT_LT(Vector3::Distance(drive->Motorcycle_original_position, at->position() - at->forward() * 4.0f), 0.01f);
}

TEST_F(Duel, TheResultsPanelPaysTheDuelsResultWhenItsLineIsDue)
{
    struct Case { bool decided, won; const char* line; int coins; const char* bonus; } cases[] = {
        {true, true, "You won!", 5000, "Winner Bonus: 5000$"},
        {true, false, "You lost!", 2500, "Race Finished Bonus: 2500$"},
        {false, false, "", 0, ""},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.line);
        Open_race(true, true);
        const int coins = Manager()->Coins;
        // Hidden before the race, where a search by name does not reach it.
        GameObject* shown = nullptr;
        for (Transform* child : GameObject::Find("Results_canvas")->transform()->children())
            if (child->gameObject()->name == "Track_finished_panel") shown = child->gameObject();
        ASSERT_NE(shown, nullptr);
        shown->SetActive(true);
        auto* panel = FindObjectOfType<Finished_panel_script>();
        ASSERT_NE(panel, nullptr);
        panel->Show_results();
        // The duel is decided 2.5 s after the last lap, inside the panel's first wait.
        Seconds(2.5f);
        gauge->Winner_decided = c.decided;
        gauge->Win_or_lose = c.won;
        Seconds(1.1f);
        EXPECT_EQ(panel->Multiplayer_winner->text, c.line);
        EXPECT_EQ(Manager()->Coins, coins + c.coins);
        Seconds(5);
        EXPECT_EQ(panel->Finished_bonus->text, c.bonus);
        EXPECT_EQ(Manager()->Coins, coins + c.coins) << "paid once";
    }
}

TEST_F(Duel, AStartWithTheOpponentAlreadyGoneCostsOnlyTheToken)
{
    // No room here: the start finds fewer than two players.
    Open_race(false, true);
    Manager()->Multiplayer_rank = 4;
    Manager()->Multiplayer_points = 200;
    sdk::EventData start;
    start.Code = Room_events::Start;
    bike->GetComponent<Bike_network>()->OnEvent(start);
    EXPECT_EQ(gauge->versus_text->text, "Player 2 left");
    EXPECT_EQ(Manager()->Multiplayer_tokens, 2);
    EXPECT_EQ(Manager()->Multiplayer_losses, 0);
    EXPECT_EQ(Manager()->Multiplayer_points, 200);
    EXPECT_EQ(Manager()->Multiplayer_rank, 4);
}
