/*
 * Supplies the pieces that menu screens have in common, each placed by fixed anchors so that
 * screens line up. A screen calls Canvas first and passes the result to the other helpers as the
 * parent. Texts and buttons come back as pointers, so the caller can add components or fill them
 * in.
 */
#include "scenes/Menu_screen.h"

#include "effects/Lerp_colors.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace Ui_builder;

namespace Menu_screen {

kv::GameObject* Canvas(const std::string& name, bool solid)
{
    // The qualifier is needed: inside this namespace a bare Canvas would find the function being
    // defined, which takes two arguments.
    kv::GameObject* canvas = Ui_builder::Canvas(name);
    if (solid) {
        Panel(canvas, "Backdrop", Fill(), Colors::Backdrop, "")->gameObject()->AddComponent<Lerp_colors>();
        Picture(canvas, "Backdrop_pattern", Fill(), "menu_streaks");
    } else {
        Picture(canvas, "Top_shade", Box{{0, 1}, {1, 1}, {0, 0}, {0, 170}, {0.5f, 1}}, "shade_down");
        Picture(canvas, "Bottom_shade", Box{{0, 0}, {1, 0}, {0, 0}, {0, 190}, {0.5f, 0}}, "shade_up");
    }
    // A thin bar under the heading in the bike's colour.
    Panel(canvas, "Header_bar", Box{{0, 1}, {0, 1}, {0, -112}, {560, 6}, {0, 0.5f}}, Colors::Accent, "")
        ->gameObject()
        ->AddComponent<Lerp_colors>();
    return canvas;
}

kv::Text* Header(kv::GameObject* canvas, const std::string& name, const std::string& text)
{
    // The heading's box ends at 24 + 80 = 104 below the top, and the bar made by Canvas starts at
    // 109.
    return Title(canvas, name, text, Box{{0, 1}, {0, 1}, {48, -24}, {760, 80}, {0, 1}}, 56, kv::TextAnchor::MiddleLeft);
}

kv::Text* Coins_badge(kv::GameObject* canvas, const std::string& name)
{
    kv::GameObject* badge =
        Panel(canvas, "Coins_badge", Box{{1, 1}, {1, 1}, {-36, -28}, {300, 72}, {1, 1}}, Colors::Panel)->gameObject();
    Picture(badge, "Coin_icon", Box{{0, 0.5f}, {0, 0.5f}, {12, 0}, {52, 52}, {0, 0.5f}}, "icon_coin");
    // On the 300 wide badge this box is 210 wide and runs from 75 to 285, clear of the icon, which
    // ends at 64.
    kv::Text* coins = Title(badge, name, "", Box{{0, 0}, {1, 1}, {30, 0}, {-90, 0}, {0.5f, 0.5f}}, 36,
                            kv::TextAnchor::MiddleRight);
    coins->color = kv::Color(1, 0.86f, 0.35f, 1);
    return coins;
}

kv::Button* Back(kv::GameObject* canvas, const std::string& name, std::function<void()> onClick)
{
    return Button(canvas, name, "Back", Box{{0, 0}, {0, 0}, {40, 74}, {230, 96}, {0, 0}}, Colors::Quiet, std::move(onClick),
                  36);
}

kv::Button* Arrow(kv::GameObject* parent, const std::string& name, bool right, const Box& box, std::function<void()> onClick)
{
    kv::Button* button = Button(parent, name, "", box, Colors::Panel, std::move(onClick));
    // The value given to Fill follows the button's width, 20 for a width of 100, so the icon
    // scales with the button.
    Picture(button->gameObject(), "Arrow", Fill(box.size.x * 0.2f), right ? "icon_arrow_right" : "icon_arrow_left");
    return button;
}

// The button must have a text below it, as the result is used unchecked. After the renaming, a
// lookup by the old name no longer finds the label.
kv::Text* Label_of(kv::Button* button, const std::string& name)
{
    kv::Text* label = button->gameObject()->GetComponentInChildren<kv::Text>(true);
    label->gameObject()->name = name;
    return label;
}

}  // namespace Menu_screen
