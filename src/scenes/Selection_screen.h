#pragma once
// What the track and bike screens share: heading, coins, lock panel with the price, the
// use and back buttons, the arrows, the rarity badges and the swipe hint, all wired to one
// Selection_buttons.
#include "scenes/Ui_builder.h"

namespace kv { class GameObject; }
class Selection_buttons;

struct Selection_layout {
    Ui_builder::Box lock_panel;
    Ui_builder::Box left_arrow, right_arrow;
    Ui_builder::Box swipe_hint;
};

Selection_buttons* Build_selection_screen(kv::GameObject* canvas, const Selection_layout& layout);
