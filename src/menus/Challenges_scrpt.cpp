/*
 * Shows one challenge page at a time, chosen by Selection_number. Start and the arrow buttons run
 * a page method, which clears the screen with Reset_challenge and fills in its texts; a page with
 * tasks also sets a reward, tests the player's records and shows the result through Checkmarks and
 * Offer_claim_if_done. Nothing is tested between page changes, so a page shows the records as they
 * were when it was opened. A claim is marked in Challenges_accomplished at the index of the
 * selected page, so renumbering the pages would move old claims to other challenges.
 */
#include "menus/Challenges_scrpt.h"

#include <algorithm>

#include "engine/core/FindObjectOfType.h"
#include "engine/core/Inspector.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/Game_manager.h"
#include "game/Race_time_text.h"
#include "game/Scene_names.h"

namespace {
constexpr int kRovaniemi = 1;  // track number of "Track_2"
}

void Challenges_scrpt::Awake()
{
    game_manager = kv::FindObjectOfType<Game_manager>();
    // The highest page index, not the number of pages: 2 allows pages 0, 1 and 2. A new page needs
    // this raised and a branch in Check_challenge_number.
    Max_challenges_number = 2;
}

void Challenges_scrpt::Start() { Challenge_1(); }

void Challenges_scrpt::Left_button()
{
    // Stops at the first page instead of wrapping round; at 0 the same page is drawn again.
    Selection_number = std::max(Selection_number - 1, 0);
    Check_challenge_number();
}

void Challenges_scrpt::Right_button()
{
    Selection_number = std::min(Selection_number + 1, Max_challenges_number);
    Check_challenge_number();
}

void Challenges_scrpt::Check_challenge_number()
{
    if (Selection_number == 0) Challenge_1();
    if (Selection_number == 1) Challenge_2();
    if (Selection_number == 2) Challenge_3();
}

// Each page starts from here, because texts, marks and parts it does not use would otherwise keep
// the state of the page before. The claim button starts disabled, and Offer_claim_if_done is what
// turns it on.
void Challenges_scrpt::Reset_challenge()
{
    claim_reward_button->interactable = false;
    for (kv::Text* line : {Challenge_name_Text, Challenge_reward_Text, Challenge_Text1, Challenge_Text2, Challenge_Text3,
                           Challenge_Text4, Challenge_Text5})
        line->text = "";
    for (kv::GameObject* mark : {Checkmark_1, Checkmark_2, Checkmark_3, Checkmark_4, Checkmark_5}) mark->SetActive(false);
    Challenge_part_1_accomplished = false;
    Challenge_part_2_accomplished = false;
    Challenge_part_3_accomplished = false;
    Challenge_part_4_accomplished = false;
    Challenge_part_5_accomplished = false;
    Reward_amount_coins = 0;
}

void Challenges_scrpt::Checkmarks()
{
    Checkmark_1->SetActive(Challenge_part_1_accomplished);
    Checkmark_2->SetActive(Challenge_part_2_accomplished);
    Checkmark_3->SetActive(Challenge_part_3_accomplished);
    Checkmark_4->SetActive(Challenge_part_4_accomplished);
    Checkmark_5->SetActive(Challenge_part_5_accomplished);
}

void Challenges_scrpt::Offer_claim_if_done(bool all_parts_met)
{
    // An entry of 0 means not yet claimed. A claimed challenge still shows its checkmarks, but the
    // button stays off.
    if (all_parts_met && game_manager->Challenges_accomplished.at(static_cast<size_t>(Selection_number)) == 0)
        claim_reward_button->interactable = true;
}

void Challenges_scrpt::Challenge_1()
{
    Reset_challenge();
    Reward_amount_coins = 10000;
    Challenge_name_Text->text = "Fast in Rovaniemi";
    Challenge_reward_Text->text = "Reward: " + std::to_string(Reward_amount_coins);
    float total = game_manager->Best_total_time.at(kRovaniemi);
    float lap = game_manager->Best_lap_time.at(kRovaniemi);
    Challenge_Text1->text = "Rovaniemi total time under: " + Nice_time(30.3f);
    // A total of 0 means there is no time yet and must not pass as a fast one: 29.5 passes, 30.3
    // and 0 do not.
    if (total < 30.3f && total != 0) Challenge_part_1_accomplished = true;
    // A lap time only counts from a finished race, so the total is what must exist.
    Challenge_Text2->text = "Rovaniemi best lap time under: " + Nice_time(40.0f);
    if (lap < 40.0f && total != 0) Challenge_part_2_accomplished = true;
    Checkmarks();
    Offer_claim_if_done(Challenge_part_1_accomplished && Challenge_part_2_accomplished);
}

void Challenges_scrpt::Challenge_2()
{
    Reset_challenge();
    Reward_amount_coins = 10000;
    Challenge_name_Text->text = "King of the boxes";
    Challenge_reward_Text->text = "Reward: " + std::to_string(Reward_amount_coins);
    Challenge_Text1->text = "Open 20 lootboxes: " + std::to_string(game_manager->Opened_lootboxes) + "/20";
    if (game_manager->Opened_lootboxes >= 20) Challenge_part_1_accomplished = true;
    Checkmarks();
    Offer_claim_if_done(Challenge_part_1_accomplished);
}

// Has no conditions: the reward stays 0 and the button stays disabled from Reset_challenge, so the
// page offers no claim.
void Challenges_scrpt::Challenge_3()
{
    Reset_challenge();
    Challenge_name_Text->text = "Challenge 3";
}

void Challenges_scrpt::Claim_reward_button_click()
{
    // A second press in the same frame (or a script) must not pay twice.
    if (game_manager->Challenges_accomplished.at(static_cast<size_t>(Selection_number)) != 0) return;
    claim_reward_button->interactable = false;
    // Marked before the coins are added, and one Save call follows both changes, so the mark and
    // the payment are stored together.
    game_manager->Challenges_accomplished.at(static_cast<size_t>(Selection_number)) = 1;
    game_manager->Coins += Reward_amount_coins;
    game_manager->Save();
}

void Challenges_scrpt::Exit_button()
{
    game_manager->Scene_name_to_loader = Scene_names::Main_menu;
    kv::SceneManager::LoadScene(Scene_names::Loading_screen);
}

void Challenges_scrpt::Take_reward_button() {}

std::string Challenges_scrpt::Nice_time(float time) { return Race_time_text(time); }

void Challenges_scrpt::Inspect(kv::Inspector& in)
{
    in.Field("Max_challenges_number", Max_challenges_number);
    in.Field("Selection_number", Selection_number);
    in.Field("Challenge_part_1_accomplished", Challenge_part_1_accomplished);
    in.Field("Challenge_part_2_accomplished", Challenge_part_2_accomplished);
    in.Field("Challenge_part_3_accomplished", Challenge_part_3_accomplished);
    in.Field("Challenge_part_4_accomplished", Challenge_part_4_accomplished);
    in.Field("Challenge_part_5_accomplished", Challenge_part_5_accomplished);
    in.Field("Reward_amount_coins", Reward_amount_coins);
}
