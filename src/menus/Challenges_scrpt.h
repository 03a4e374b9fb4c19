#pragma once
// The challenges screen: one challenge at a time, its conditions checked against the saved
// record each time it is shown, and a reward that can be claimed once.
#include <string>

#include "engine/core/Component.h"

namespace kv {
class Button;
class Text;
}  // namespace kv
class Game_manager;

class Challenges_scrpt : public kv::Component {
    KV_COMPONENT(Challenges_scrpt)
public:
    Game_manager* game_manager = nullptr;

    // Set in the scene.
    kv::Text* Challenge_name_Text = nullptr;
    kv::Text* Challenge_reward_Text = nullptr;
    kv::Text* Challenge_Text1 = nullptr;
    kv::Text* Challenge_Text2 = nullptr;
    kv::Text* Challenge_Text3 = nullptr;
    kv::Text* Challenge_Text4 = nullptr;
    kv::Text* Challenge_Text5 = nullptr;
    kv::GameObject* Checkmark_1 = nullptr;
    kv::GameObject* Checkmark_2 = nullptr;
    kv::GameObject* Checkmark_3 = nullptr;
    kv::GameObject* Checkmark_4 = nullptr;
    kv::GameObject* Checkmark_5 = nullptr;
    kv::Button* claim_reward_button = nullptr;

    int Max_challenges_number = 2;
    int Selection_number = 0;
    bool Challenge_part_1_accomplished = false;
    bool Challenge_part_2_accomplished = false;
    bool Challenge_part_3_accomplished = false;
    bool Challenge_part_4_accomplished = false;
    bool Challenge_part_5_accomplished = false;
    int Reward_amount_coins = 0;

    void Left_button();
    void Right_button();
    void Claim_reward_button_click();
    void Exit_button();
    void Take_reward_button();

    void Check_challenge_number();
    void Challenge_1();
    void Challenge_2();
    void Challenge_3();
    void Reset_challenge();
    void Checkmarks();
    std::string Nice_time(float time);

    void Awake() override;
    void Start() override;
    void Inspect(kv::Inspector& in) override;

private:
    void Offer_claim_if_done(bool all_parts_met);
};
