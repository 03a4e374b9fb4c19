/*
 * Lays the duel's widgets onto a canvas the caller already has and stores pointers in the gauge to
 * those it must reach later. The texts for names, lap times and chat start empty, so what they
 * show comes from whoever writes through those pointers. Control comes back through the SEND
 * button, which calls the gauge.
 */
#include "scenes/Duel_hud.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "race/Cauge_scipt.h"
#include "scenes/Form_widgets.h"
#include "scenes/Ui_builder.h"

using namespace Ui_builder;

void Build_duel_hud(kv::GameObject* canvas, Cauge_scipt& gauge)
{
    gauge.versus_text = Title(canvas, "versus_text", "", At(0.5f, 1, 0, -76, 900, 34), 24);

    // The two lap columns under the lap time: the player's rows are the gauge's own.
    gauge.Player_name = Label(canvas, "Player_name", "", At(0, 1, 175, -128, 270, 22), 18, Colors::Text_dim);
    gauge.Enemy_name = Label(canvas, "Enemy_name", "", At(0, 1, 175, -238, 270, 22), 18, Colors::Text_dim);
    // Rows are appended, so the list must be empty on entry for index i to mean row i + 1. Their y
    // runs -264, -294, -324: a step of 30 for rows 28 high.
    for (int i = 0; i < 3; ++i)
        gauge.Lap_time_enemy.push_back(Label(canvas, "Lap_time_enemy_" + std::to_string(i + 1), "",
                                             At(0, 1, 175, -264 - 30.0f * static_cast<float>(i), 270, 28), 22,
                                             Colors::Text_dim));

    kv::GameObject* lost = Panel(canvas, "multiplayerLostPanel", At(0.5f, 1, 0, -214, 420, 56), kv::Color(0.6f, 0.08f, 0.08f, 0.9f))
                               ->gameObject();
    lost->GetComponent<kv::Image>()->raycastTarget = false;
    Title(lost, "Lost_text", "Opponent was faster", Fill(6), 28);
    gauge.multiplayerLostPanel = lost;

    // After the result: a line to the opponent and the last line either of them sent.
    kv::GameObject* chat = Panel(canvas, "chatBase", At(1, 0.5f, -230, 40, 420, 170), Colors::Panel)->gameObject();
    gauge.chatMessage = Label(chat, "chatMessage", "", Box{{0, 1}, {1, 1}, {0, -12}, {-30, 60}, {0.5f, 1}}, 22,
                              kv::Color::white(), kv::TextAnchor::UpperLeft);
    gauge.chatInputField = Form_widgets::Input_field(chat, "chatInputField", Box{{0, 0}, {0, 0}, {14, 14}, {270, 58}, {0, 0}},
                                                     "Say something", 60);
    // The button keeps this pointer after the function returns, so the gauge must outlive the
    // button.
    Cauge_scipt* gauge_ptr = &gauge;
    // The input field ends at 14 + 270 = 284 and this button starts at 420 - 14 - 110 = 296, which
    // leaves 12 between them.
    Button(chat, "sendMessage", "SEND", Box{{1, 0}, {1, 0}, {-14, 14}, {110, 58}, {1, 0}}, Colors::Action,
           [gauge_ptr] { gauge_ptr->sendMessage(); }, 24);
    gauge.chatBase = chat;
}
