/*
 * Builds the main menu: backdrop, title, coin balance, the race and screen buttons, a bottom row
 * of small buttons, and two panels for links and rating. One Main_menu_buttons component on the
 * canvas receives the clicks of the buttons made here, so it is added before them. It is also
 * given the canvas, the mute button and both panels, through which it can reach what was built.
 * The panels are made last so that they lie over the rest of the menu.
 */
#include "scenes/Main_menu_scene.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "menus/Coins_text_updater.h"
#include "menus/Main_menu_buttons.h"
#include "scenes/Game_services_buttons.h"
#include "scenes/Menu_screen.h"
#include "scenes/Ui_builder.h"

using namespace Ui_builder;

namespace {

// Ties a button to a handler by member pointer. The click calls it on the captured menu, so that
// component has to live as long as the button, and a handler must take no arguments and return
// nothing.
kv::Button* Menu_button(kv::GameObject* parent, const char* name, const char* label, const Box& box, kv::Color color,
                        Main_menu_buttons* menu, void (Main_menu_buttons::*handler)(), int fontSize = 34)
{
    return Button(parent, name, label, box, color, [menu, handler] { (menu->*handler)(); }, fontSize);
}

void Build_links_panel(kv::GameObject* canvas, Main_menu_buttons* menu)
{
    // The menu behind is dimmed and the card itself is solid, so the links read on their own.
    kv::GameObject* dim = Panel(canvas, "Social_media_panel", Fill(), kv::Color{0, 0, 0, 0.65f}, "")->gameObject();
    kv::GameObject* panel = Panel(dim, "Social_media_card", At(0.5f, 0.5f, 0, 0, 620, 470), Colors::Card)->gameObject();
    Title(panel, "Title", "FOLLOW KORVANE", At(0.5f, 1, 0, -50, 560, 60), 36);
    using M = Main_menu_buttons;
    // The three links step down by 85 units and are 70 tall, which leaves 15 between them.
    Menu_button(panel, "Facebook_button_Korvane", "Korvane on Facebook", At(0.5f, 1, 0, -130, 520, 70), Colors::Action, menu,
                &M::Facebook_button_Korvane, 28);
    Menu_button(panel, "Facebook_button_Tessmoor", "Tessmoor on Facebook", At(0.5f, 1, 0, -215, 520, 70), Colors::Action,
                menu, &M::Facebook_button_Tessmoor, 28);
    Menu_button(panel, "Youtube_button_Korvane", "Videos", At(0.5f, 1, 0, -300, 520, 70), Colors::Action, menu,
                &M::Youtube_button_Korvane, 28);
    Menu_button(panel, "Exit_social_media_button", "Close", At(0.5f, 0, 0, 60, 260, 70), Colors::Quiet, menu,
                &M::Exit_social_media_button, 28);
    // The script gets the dimmer, not the card. The card is its child, so switching this one
    // object shows or hides both.
    menu->Social_media_panel = dim;
}

void Build_rate_panel(kv::GameObject* canvas, Main_menu_buttons* menu)
{
    kv::GameObject* panel = Panel(canvas, "ratePanel", At(0.5f, 0.5f, 0, 0, 680, 360), Colors::Panel)->gameObject();
    Title(panel, "Title", "Enjoying Korvane?", At(0.5f, 1, 0, -70, 600, 70), 44);
    Label(panel, "Question", "Rate it in the store and help other riders find it.", At(0.5f, 0.55f, 0, 0, 600, 80), 26,
          Colors::Text_dim);
    using M = Main_menu_buttons;
    // The two anchors fall at 204 and 476 on the 680 wide panel. That is 272 apart for buttons 250
    // wide, so there is little room to widen either.
    Menu_button(panel, "Rate_button", "RATE", At(0.3f, 0, 0, 70, 250, 80), Colors::Good, menu, &M::Rate_button);
    Menu_button(panel, "No_Rate_button", "Not now", At(0.7f, 0, 0, 70, 250, 80), Colors::Quiet, menu, &M::No_Rate_button, 28);
    // Starts hidden; it appears only once something activates it, and the pointer stored next
    // gives the script the means.
    panel->SetActive(false);
    menu->ratePanel = panel;
}

}  // namespace

void Build_main_menu_scene()
{
    // This is the plain canvas from Ui_builder, not the one from Menu_screen, so the menu adds its
    // own backdrop and gets no heading bar or shades.
    kv::GameObject* canvas = Canvas("Main_menu_canvas");
    Picture(canvas, "Backdrop", Fill(), "menu_backdrop", kv::Color::white());
    auto* menu = canvas->AddComponent<Main_menu_buttons>();
    menu->Main_menu_canvas = canvas;
    // Only the names of the two sound pictures are set here. The mute button itself is built
    // further down with an empty label and a white tint, which leaves a picture's colours as they
    // are.
    menu->Mute_image = "icon_sound_on";
    menu->Muted_image = "icon_sound_off";

    Title(canvas, "Title", "KORVANE", Box{{0, 1}, {0, 1}, {60, -40}, {700, 130}, {0, 1}}, 104, kv::TextAnchor::MiddleLeft);
    Label(canvas, "Tagline", "ride fast. lean hard. lift the front.", Box{{0, 1}, {0, 1}, {66, -160}, {700, 40}, {0, 1}}, 26,
          Colors::Text_dim, kv::TextAnchor::MiddleLeft);

    // The balance the other screens spend from.
    Menu_screen::Coins_badge(canvas, "Coins_text")->gameObject()->AddComponent<Coins_text_updater>();

    using M = Main_menu_buttons;
    // The race button is the biggest target on the screen; the rest sit in a grid beside it.
    Menu_button(canvas, "Race", "RACE", At(0.3f, 0.52f, 0, 0, 460, 170), Colors::Accent, menu, &M::Race, 64);
    // This button and the next fit under the race button: 224 + 12 + 224 = 460, its exact width.
    // Resize the three together.
    Menu_button(canvas, "Online_race", "ONLINE RACE", At(0.3f, 0.52f, -118, -155, 224, 100), Colors::Action, menu,
                &M::Online_race, 28);
    Menu_button(canvas, "Free_ride_button", "FREE RIDE", At(0.3f, 0.52f, 118, -155, 224, 100), Colors::Action, menu,
                &M::Free_ride_button, 28);
    // The column shares one anchor and steps down by 120, so buttons 100 tall have 20 between
    // them.
    Menu_button(canvas, "Customize_bike", "BIKES", At(0.74f, 0.62f, 0, 0, 380, 100), Colors::Panel, menu,
                &M::Customize_bike);
    Menu_button(canvas, "Loot_box", "LOOT BOXES", At(0.74f, 0.62f, 0, -120, 380, 100), Colors::Panel, menu, &M::Loot_box);
    Menu_button(canvas, "Challenges_button", "CHALLENGES", At(0.74f, 0.62f, 0, -240, 380, 100), Colors::Panel, menu,
                &M::Challenges_button);

    // The picture is the whole button: it shows the sound state.
    menu->mute = Menu_button(canvas, "mute", "", Box{{0, 0}, {0, 0}, {40, 74}, {80, 80}, {0, 0}}, kv::Color::white(), menu,
                             &M::Mute_button);
    // The bottom row keeps gaps of 20: the mute button ends at 40 + 80 = 120, this one runs from
    // 140 to 310, and the next starts at 330.
    Menu_button(canvas, "Social_media_button", "Follow", Box{{0, 0}, {0, 0}, {140, 74}, {170, 80}, {0, 0}}, Colors::Quiet,
                menu, &M::Social_media_button, 28);
    Menu_button(canvas, "Policy_button", "Privacy", Box{{0, 0}, {0, 0}, {330, 74}, {170, 80}, {0, 0}}, Colors::Quiet, menu,
                &M::Policy_button, 28);
    // Anchor and pivot are both on the right, so the button keeps its 40 unit margin at any screen
    // width.
    Menu_button(canvas, "Quit", "Quit", Box{{1, 0}, {1, 0}, {-40, 74}, {170, 80}, {1, 0}}, Colors::Quiet, menu, &M::Quit, 28);

    Build_game_services_buttons(canvas);
    Build_links_panel(canvas, menu);
    Build_rate_panel(canvas, menu);
}
