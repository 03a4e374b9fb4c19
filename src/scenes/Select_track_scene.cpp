#include "scenes/Select_track_scene.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/Selection_buttons.h"
#include "menus/Track_selector.h"
#include "scenes/Menu_screen.h"
#include "scenes/Selection_screen.h"
#include "scenes/Ui_builder.h"
#include "services/Launch_Interstitial_ad.h"

using namespace Ui_builder;

namespace {
// The preview card sits a little left of centre, leaving room for the best times.
constexpr float kCardX = -110, kCardY = 62, kCardW = 620, kCardH = 349;
}  // namespace

void Build_select_track_scene()
{
    kv::GameObject* canvas = Menu_screen::Canvas("Select_track_canvas", true);
    // Every third race started from here brings a full-screen advert on the way back.
    canvas->AddComponent<Launch_Interstitial_ad>()->Frequency = 3;

    auto* track = canvas->AddComponent<Track_selector>();
    // Starts first, so that it is ready when the screen controller starts.
    track->SetExecutionOrder(-1);
    track->Track_1_preview = "track_preview_1";
    track->Track_2_preview = "track_preview_2";
    track->Track_3_preview = "track_preview_3";
    track->Track_4_preview = "track_preview_4";
    track->Track_5_preview = "track_preview_5";

    kv::GameObject* card = Panel(canvas, "Preview_card", At(0.5f, 0.5f, kCardX, kCardY, kCardW + 16, kCardH + 16),
                                 kv::Color(1, 1, 1, 0.12f))->gameObject();
    card->GetComponent<kv::Image>()->raycastTarget = false;
    kv::Image* preview = Picture(card, "Track_preview_image", Fill(8), "track_preview_5");
    track->Track_preview_image = preview->gameObject();
    kv::GameObject* plate =
        Panel(card, "Name_plate", Box{{0, 0}, {1, 0}, {0, 8}, {-16, 64}, {0.5f, 0}}, kv::Color(0.02f, 0.03f, 0.07f, 0.72f), "")
            ->gameObject();
    plate->GetComponent<kv::Image>()->raycastTarget = false;
    track->Track_name_text = Title(plate, "Track_name_text", "", Box{{0, 0}, {1, 1}, {22, 0}, {-44, 0}, {0.5f, 0.5f}}, 34,
                                   kv::TextAnchor::MiddleLeft);

    // Best times beside the card.
    kv::GameObject* times = Panel(canvas, "Best_times_panel", At(1, 0.5f, -166, kCardY, 262, kCardH), Colors::Panel)->gameObject();
    times->GetComponent<kv::Image>()->raycastTarget = false;
    Picture(times, "Trophy", At(0.5f, 1, 0, -62, 84, 84), "icon_trophy");
    Label(times, "Best_lap_label", "BEST LAP", At(0.5f, 1, 0, -138, 240, 36), 26, Colors::Text_dim);
    track->Best_lap_text = Title(times, "Best_lap_text", "", At(0.5f, 1, 0, -180, 240, 52), 44);
    Label(times, "Best_total_label", "BEST RACE", At(0.5f, 1, 0, -246, 240, 36), 26, Colors::Text_dim);
    track->Best_total_text = Title(times, "Best_total_text", "", At(0.5f, 1, 0, -288, 240, 52), 44);

    Selection_layout layout;
    layout.lock_panel = At(0.5f, 0.5f, kCardX, kCardY + 30, 420, 150);
    // The arrows hold on to the screen's edges: on a squarer tablet screen they would fall off.
    layout.left_arrow = At(0, 0.5f, 156, kCardY, 104, 104);
    layout.right_arrow = At(0.5f, 0.5f, kCardX + kCardW / 2 + 64, kCardY, 104, 104);
    layout.swipe_hint = At(0.5f, 0, kCardX, 120, 420, 48);
    Build_selection_screen(canvas, layout);
}
