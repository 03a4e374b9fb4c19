/*
 * Builds a plain screen with the given title, a fixed note and one button that leads back.
 */
#include "scenes/Placeholder_scene.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "menus/Back_to_menu.h"
#include "scenes/Ui_builder.h"

using namespace Ui_builder;

void Build_placeholder_scene(const std::string& title)
{
    kv::GameObject* canvas = Canvas("Canvas");
    Picture(canvas, "Backdrop", Fill(), "menu_backdrop");
    Title(canvas, "Title", title, At(0.5f, 0.62f, 0, 0, 1000, 120), 80);
    Label(canvas, "Note", "Coming soon", At(0.5f, 0.48f, 0, 0, 800, 50), 32, Colors::Text_dim);
    // Added before the button, whose click handler captures this pointer; both belong to the same
    // canvas.
    auto* back = canvas->AddComponent<Back_to_menu>();
    Button(canvas, "Back_to_menu", "BACK", At(0.5f, 0.25f, 0, 0, 320, 100), Colors::Accent, [back] { back->Back(); }, 40);
}
