/*
 * Lays out the controls of a selection screen on a canvas and ties them to one Selection_buttons
 * component. The component is created first, because the texts are stored in it as they are made
 * and the button callbacks call into it. The heading, badge, lock and price texts start empty, so
 * they show nothing until something fills them in through the returned component.
 */
#include "scenes/Selection_screen.h"

#include "effects/Swipe_text_effect.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/Selection_buttons.h"
#include "scenes/Menu_screen.h"

using namespace Ui_builder;

Selection_buttons* Build_selection_screen(kv::GameObject* canvas, const Selection_layout& layout)
{
    auto* s = canvas->AddComponent<Selection_buttons>();
    s->header_text = Menu_screen::Header(canvas, "header_text", "");
    s->coins_text = Menu_screen::Coins_badge(canvas, "coins_text");

    // Only one badge shows at a time, so they share a place under the heading.
    s->Rare_text = Title(canvas, "Rare_text", "", Box{{0, 1}, {0, 1}, {50, -124}, {400, 44}, {0, 1}}, 32,
                         kv::TextAnchor::MiddleLeft);
    s->Rare_text->color = kv::Color(0.35f, 0.8f, 1, 1);
    s->Legendary_text = Title(canvas, "Legendary_text", "", Box{{0, 1}, {0, 1}, {50, -124}, {400, 44}, {0, 1}}, 32,
                              kv::TextAnchor::MiddleLeft);
    s->Legendary_text->color = kv::Color(1, 0.8f, 0.2f, 1);

    kv::Image* lock = Panel(canvas, "Lock_panel", layout.lock_panel, kv::Color(0.03f, 0.04f, 0.08f, 0.78f));
    lock->raycastTarget = false;  // swipes and double taps pass through to the screen
    // Icon and text offsets follow from the panel height: at a height of 100 the icon is 62 wide
    // and ends at 24 + 62 = 86, the texts begin at 110, and their width is the panel's less 122,
    // which leaves 12 at the right.
    float h = layout.lock_panel.size.y;
    Picture(lock->gameObject(), "Lock_icon", Box{{0, 0.5f}, {0, 0.5f}, {24, 0}, {h * 0.62f, h * 0.62f}, {0, 0.5f}},
            "icon_lock");
    s->Locked_text = Title(lock->gameObject(), "Locked_text", "", Box{{0, 0.5f}, {1, 1}, {h * 0.62f + 48, 0}, {-(h * 0.62f + 60), 0}, {0, 0.5f}},
                           36, kv::TextAnchor::MiddleLeft);
    s->price_text = Title(lock->gameObject(), "price_text", "", Box{{0, 0}, {1, 0.5f}, {h * 0.62f + 48, 0}, {-(h * 0.62f + 60), 0}, {0, 0.5f}},
                          40, kv::TextAnchor::MiddleLeft);
    s->price_text->color = kv::Color(1, 0.86f, 0.35f, 1);
    s->Lock_panel = lock->gameObject();

    // The callbacks hold s as a bare pointer, so the component must live as long as the buttons
    // do.
    Menu_screen::Arrow(canvas, "Left_button", false, layout.left_arrow, [s] { s->Left_button(); });
    Menu_screen::Arrow(canvas, "Right_button", true, layout.right_arrow, [s] { s->Right_button(); });

    s->use_button = Button(canvas, "Use_button", "Start", Box{{1, 0}, {1, 0}, {-40, 70}, {290, 104}, {1, 0}}, Colors::Accent,
                           [s] { s->Use_button(); }, 46);
    s->use_button_text = Menu_screen::Label_of(s->use_button, "use_button_text");
    kv::Button* back = Menu_screen::Back(canvas, "Back_button", [s] { s->Back_button(); });
    s->back_button_text = Menu_screen::Label_of(back, "back_button_text");

    kv::Text* swipe = Title(canvas, "Swipe_text", "SWIPE", layout.swipe_hint, 30);
    swipe->color = kv::Color(1, 1, 1, 0.55f);
    swipe->gameObject()->AddComponent<Swipe_text_effect>();
    return s;
}
