/*
 * Opens the challenges screen with a prepared player and checks its cards, their marks and the
 * claim button. A test's prepare function sets the manager's times or box count, and the screen is
 * then read by object name and driven by clicks. Cards are browsed left and right from the first
 * one, so a test that needs the second or third card clicks its way there. Claiming changes the
 * manager and the save, which a restart then reads back.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "menu_screen.h"
#include "engine/ui/Image.h"
#include "menus/Challenges_scrpt.h"

namespace {

class Challenges : public Menu_screen_test {
protected:
    // prepare adjusts the manager for the case; left empty, the player stays as the start or the
    // save made it.
    void Open_challenges(const std::function<void(Game_manager&)>& prepare = {}) { Open("Challenges", prepare); }
    // Lines count from 1, like the Challenge_Text objects.
    bool Marked(int line) { return Shown("Checkmark_" + std::to_string(line)); }
};

}  // namespace

TEST_F(Challenges, FastInRovaniemiCountsOnlyFinishedRacesOnThatTrack)
{
    // The limits are strict: a total of 30.3 is not under 30.30 and gets no mark, while 30.29
    // does. A total of 0 stands for no finished race, so it is not taken as a fast time.
    struct Case { int track; float total, lap; bool total_met, lap_met; } cases[] = {
        {1, 0, 0, false, false},
        {1, 30.3f, 35, false, true},
        {1, 30.29f, 35, true, true},
        {1, 29, 41, true, false},
        {1, 0, 20, false, false},  // a lap without a finished race does not count
        {0, 20, 10, false, false},  // another track's times never count
    };
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.track << " " << c.total << " " << c.lap);
        Fresh_start();
        Open_challenges([&](Game_manager& gm) {
            gm.Best_total_time[static_cast<size_t>(c.track)] = c.total;
            gm.Best_lap_time[static_cast<size_t>(c.track)] = c.lap;
        });
        EXPECT_EQ(Text("Challenge_name_Text"), "Fast in Rovaniemi");
        EXPECT_EQ(Text("Challenge_reward_Text"), "Reward: 10000");
        EXPECT_EQ(Text("Challenge_Text1"), "Rovaniemi total time under: 0:30.30");
        EXPECT_EQ(Text("Challenge_Text2"), "Rovaniemi best lap time under: 0:40.00");
        EXPECT_EQ(Marked(1), c.total_met);
        EXPECT_EQ(Marked(2), c.lap_met);
        // One mark alone is not enough; the button needs both.
        EXPECT_EQ(Interactable("claim_reward_button"), c.total_met && c.lap_met);
    }
}

TEST_F(Challenges, TwentyBoxesPayTheRewardOnce)
{
    // The two cases sit on either side of the limit. The one that is met has to come last, because
    // the claim after the loop uses the screen it leaves open.
    struct Case { int opened; bool met; } cases[] = {{19, false}, {20, true}};
    for (auto c : cases) {
        SCOPED_TRACE(c.opened);
        Fresh_start();
        Open_challenges([&](Game_manager& gm) { gm.Opened_lootboxes = c.opened; });
        Click("Right_button");
        EXPECT_EQ(Text("Challenge_name_Text"), "King of the boxes");
        EXPECT_EQ(Text("Challenge_Text1"), "Open 20 lootboxes: " + std::to_string(c.opened) + "/20");
        EXPECT_EQ(Marked(1), c.met);
        EXPECT_EQ(Interactable("claim_reward_button"), c.met);
    }
    Click("claim_reward_button");
    // A new player's 35000 coins plus a reward of 10000.
    EXPECT_EQ(Manager()->Coins, 45000);
    EXPECT_EQ(Manager()->Challenges_accomplished[1], 1);
    EXPECT_FALSE(Interactable("claim_reward_button"));
    // A second click must not pay again.
    Click("claim_reward_button");
    EXPECT_EQ(Manager()->Coins, 45000);

    // Claimed for good: the mark stays, the button does not come back.
    Restart();
    // Nothing is prepared this time, so the mark and the coins can come only from the save.
    Open_challenges();
    Click("Right_button");
    EXPECT_TRUE(Marked(1));
    EXPECT_FALSE(Interactable("claim_reward_button"));
    EXPECT_EQ(Manager()->Coins, 45000);
}

TEST_F(Challenges, BrowsingStopsAtBothEndsWithoutAClick)
{
    Open_challenges();
    // Emptied after the screen has opened, so only sounds made while browsing are counted.
    kv::AudioSystem::Get().oneShots.clear();
    Click("Left_button");
    EXPECT_EQ(Text("Challenge_name_Text"), "Fast in Rovaniemi");
    // Two clicks reach the third card and the last one meets the end. None of them may make a
    // sound, not even the two that turn a card.
    for (int i = 0; i < 3; ++i) Click("Right_button");
    EXPECT_EQ(Text("Challenge_name_Text"), "Challenge 3");
    EXPECT_EQ(Text("Challenge_reward_Text"), "");
    EXPECT_FALSE(Interactable("claim_reward_button"));
    EXPECT_TRUE(kv::AudioSystem::Get().oneShots.empty());
    Click("Exit_button");
    EXPECT_TRUE(Run_until_scene("Main_menu"));
}

TEST_F(Challenges, ADisabledClaimLooksDisabledAndAnEmptyCardSaysWhy)
{
    // Both times are under the limits, so the first card gives a live button to compare with the
    // dead one.
    Open_challenges([](Game_manager& gm) {
        gm.Best_total_time[1] = 29;
        gm.Best_lap_time[1] = 30;
    });
    Frames(1);
    // Returns the drawn colours of the button's face and of its word, in that order.
    auto drawn = [](const char* object) {
        kv::GameObject* button = kv::GameObject::Find(object);
        return std::pair{button->GetComponent<kv::Image>()->renderColor(),
                         button->GetComponentInChildren<kv::Text>()->renderColor()};
    };
    ASSERT_TRUE(Interactable("claim_reward_button"));
    auto [live_face, live_word] = drawn("claim_reward_button");
    // No box count was prepared, so the second card's claim is not yet earned.
    Click("Right_button");
    Frames(1);
    ASSERT_FALSE(Interactable("claim_reward_button"));
    auto [dead_face, dead_word] = drawn("claim_reward_button");
    // Both the button and its word turn faint and dark.
    EXPECT_LT(dead_face.a, 0.7f * live_face.a);
    EXPECT_LT(dead_word.a, 0.7f * live_word.a);
    // Measured against the live button and not against fixed colours, so a new palette does not
    // break the test.
    EXPECT_LT(dead_face.g, 0.5f * live_face.g);
    EXPECT_FALSE(Shown("Empty_card_note")) << "a card with its task has no note";

    Click("Right_button");  // "Challenge 3": a title and nothing else
    Frames(1);
    EXPECT_EQ(Text("Challenge_name_Text"), "Challenge 3");
    EXPECT_TRUE(Shown("Empty_card_note"));
    EXPECT_NE(Text("Empty_card_note"), "");
}
