/*
 * Lays out the challenges screen and wires it to one Challenges_scrpt on the canvas. The texts,
 * check marks and claim button are built here and their pointers stored in that script, while the
 * arrows, claim and exit buttons call back into it. The card's texts start empty, apart from the
 * fixed note for a card without tasks.
 */
#include "scenes/Challenges_scene.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/Challenges_scrpt.h"
#include "menus/Coins_text_updater.h"
#include "menus/Empty_card_note.h"
#include "scenes/Menu_screen.h"
#include "scenes/Ui_builder.h"

using namespace Ui_builder;

void Build_challenges_scene()
{
    kv::GameObject* canvas = Menu_screen::Canvas("Challenges_canvas", true);
    auto* c = canvas->AddComponent<Challenges_scrpt>();
    Menu_screen::Header(canvas, "Header", "CHALLENGES");
    Menu_screen::Coins_badge(canvas, "Coins_text")->gameObject()->AddComponent<Coins_text_updater>();

    kv::GameObject* card = Panel(canvas, "Challenge_card", At(0.5f, 0.5f, 0, 48, 820, 390), Colors::Panel)->gameObject();
    card->GetComponent<kv::Image>()->raycastTarget = false;
    Picture(card, "Trophy", Box{{0, 1}, {0, 1}, {36, -30}, {92, 92}, {0, 1}}, "icon_trophy");
    c->Challenge_name_Text = Title(card, "Challenge_name_Text", "", Box{{0, 1}, {1, 1}, {150, -30}, {-180, 60}, {0, 1}}, 46,
                                   kv::TextAnchor::MiddleLeft);
    // Sits just under the title: the name starts 30 below the card's top and is 60 tall, so it
    // ends at 90, and this line begins at 92.
    kv::GameObject* reward = Node(card, "Reward_line", Box{{0, 1}, {1, 1}, {150, -92}, {-180, 40}, {0, 1}});
    c->Challenge_reward_Text = Title(reward, "Challenge_reward_Text", "", Fill(), 30, kv::TextAnchor::MiddleLeft);
    c->Challenge_reward_Text->color = kv::Color(1, 0.86f, 0.35f, 1);
    Panel(card, "Divider", Box{{0, 1}, {1, 1}, {0, -150}, {-72, 3}, {0.5f, 0.5f}}, kv::Color(1, 1, 1, 0.15f), "")->raycastTarget =
        false;

    // Addresses of the script's own fields, so that the loop fills Challenge_Text1 to 5 and
    // Checkmark_1 to 5 directly. Both arrays must keep the same order, since entry i of each
    // belongs to the same row.
    kv::Text** lines[] = {&c->Challenge_Text1, &c->Challenge_Text2, &c->Challenge_Text3, &c->Challenge_Text4,
                          &c->Challenge_Text5};
    kv::GameObject** marks[] = {&c->Checkmark_1, &c->Checkmark_2, &c->Checkmark_3, &c->Checkmark_4, &c->Checkmark_5};
    for (int i = 0; i < 5; ++i) {
        // Row centres run from -186 for the first to -378 for the fifth. The label and its mark
        // both have a vertical pivot of 0.5, so the same y lines them up, and 44-high labels at a
        // step of 48 leave a gap of 4.
        float y = -186.0f - static_cast<float>(i) * 48;
        std::string n = std::to_string(i + 1);
        *lines[i] = Label(card, "Challenge_Text" + n, "", Box{{0, 1}, {1, 1}, {60, y}, {-180, 44}, {0, 0.5f}}, 30,
                          kv::Color::white(), kv::TextAnchor::MiddleLeft);
        *marks[i] = Picture(card, "Checkmark_" + n, Box{{1, 1}, {1, 1}, {-50, y}, {42, 42}, {1, 0.5f}}, "icon_check")->gameObject();
    }
    // Must come after the loop: the list takes the label pointers as they are now, and only the
    // loop has set them.
    auto* note = card->AddComponent<Empty_card_note>();
    note->lines = {c->Challenge_Text1, c->Challenge_Text2, c->Challenge_Text3, c->Challenge_Text4, c->Challenge_Text5};
    note->note = Label(card, "Empty_card_note", "No task here yet. More challenges are on their way.",
                       Box{{0, 1}, {1, 1}, {0, -250}, {-120, 90}, {0.5f, 0.5f}}, 30, Colors::Text_dim)
                     ->gameObject();

    // The handlers capture the script as a plain pointer. It sits on the same canvas that holds
    // the buttons.
    Menu_screen::Arrow(canvas, "Left_button", false, At(0, 0.5f, 76, 48, 104, 104), [c] { c->Left_button(); });
    Menu_screen::Arrow(canvas, "Right_button", true, At(1, 0.5f, -76, 48, 104, 104), [c] { c->Right_button(); });
    c->claim_reward_button = Button(canvas, "claim_reward_button", "CLAIM", Box{{1, 0}, {1, 0}, {-40, 70}, {290, 104}, {1, 0}},
                                    Colors::Good, [c] { c->Claim_reward_button_click(); }, 46);
    Menu_screen::Back(canvas, "Exit_button", [c] { c->Exit_button(); });
}
