/*
 * Builds the loading screen in two parts: a canvas with the pictures, title and progress bar, and
 * a separate object with the components that drive them. Loading_script receives the bar and
 * DayAndNightLoadingScreen the two pictures, so both pointers must be set before those components
 * use them.
 */
#include "scenes/Loading_screen_scene.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/DayAndNightLoadingScreen.h"
#include "game/Loading_script.h"
#include "game/Loading_text.h"
#include "scenes/Ui_builder.h"

using namespace Ui_builder;

void Build_loading_screen_scene()
{
    kv::GameObject* canvas = Canvas("Loading_canvas");
    Panel(canvas, "Backdrop", Fill(), Colors::Backdrop, "");
    kv::GameObject* day = Picture(canvas, "Day_picture", Fill(), "loading_day")->gameObject();
    kv::GameObject* night = Picture(canvas, "Night_picture", Fill(), "loading_night")->gameObject();
    // Both pictures start hidden, so the plain backdrop shows until one is switched on.
    day->SetActive(false);
    night->SetActive(false);

    Title(canvas, "Title", "KORVANE", At(0.5f, 0.78f, 0, 0, 900, 140), 112)->shadowColor = {0, 0, 0, 0.55f};
    Label(canvas, "Subtitle", "street bike racing", At(0.5f, 0.66f, 0, 0, 900, 50), 30, Colors::Text_dim);

    kv::Slider* bar = Slider(canvas, "Loading_bar", At(0.5f, 0.14f, 0, 0, 720, 26), 0, 1, false, Colors::Accent);
    // The bar runs from 0 to 1 and only reports progress, so it must not react to touch.
    bar->interactable = false;
    auto* text = Label(canvas, "Loading_text", "", At(0.5f, 0.22f, 0, 0, 400, 48), 34, kv::Color::white());
    text->gameObject()->AddComponent<Loading_text>();

    kv::GameObject* controller = kv::GameObject::Create("Loading_screen");
    auto* loading = controller->AddComponent<Loading_script>();
    loading->Loading_bar = bar;
    auto* clock = controller->AddComponent<DayAndNightLoadingScreen>();
    clock->imageDay = day;
    clock->imageNight = night;
}
