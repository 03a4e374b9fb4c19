/*
 * Puts the whole lobby on one canvas around a single Launcher component. Each helper builds one
 * card or panel, stores the controls in the Launcher's public fields and hooks their events to its
 * methods, so data goes out through those pointers and control comes back through the callbacks.
 * The callbacks hold a plain Launcher pointer, which works because the component sits on the same
 * canvas as the controls. The helpers keep no state of their own and need the Launcher to exist
 * before they run.
 */
#include "scenes/Launcher_scene.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/Build_config.h"
#include "online/Launcher.h"
#include "online/Lobby_texts.h"
#include "scenes/Form_widgets.h"
#include "scenes/Menu_screen.h"
#include "scenes/Ui_builder.h"

using namespace Ui_builder;

namespace {

// Two cards side by side between the heading and the bottom buttons; narrow enough for a
// squarer tablet screen.
constexpr float kTop = -132, kCardH = 400, kMargin = 24;
// The form's width follows from its two columns: 20 + 240 + 20 + 240 + 20 = 540. With both cards
// and the two outer margins the canvas must be at least 360 + 540 + 48 = 948 wide, or the cards
// overlap.
constexpr float kRecordW = 360, kFormW = 540, kColumnW = 240;

void Build_record_card(kv::GameObject* canvas, Launcher* lobby)
{
    kv::GameObject* card =
        Panel(canvas, "Record_panel", Box{{0, 1}, {0, 1}, {kMargin, kTop}, {kRecordW, kCardH}, {0, 1}}, Colors::Panel)
            ->gameObject();
    // A row spans the card less 40, so 320 of its 360, and y is the distance of its top edge from
    // the card's top, counted downwards as a negative number.
    auto row = [](float y, float h) { return Box{{0, 1}, {1, 1}, {0, y}, {-40, h}, {0.5f, 1}}; };
    lobby->Rank = Title(card, "Rank", "", row(-16, 40), 26, kv::TextAnchor::MiddleLeft);
    kv::Slider* rank = Slider(card, "Multiplayer_rank_slider", row(-62, 20), 0, 500, false, Colors::Accent);
    // The slider serves as a gauge from 0 to 500, so the player must not be able to drag it.
    rank->interactable = false;
    lobby->Multiplayer_rank_slider = rank;
    lobby->Races = Label(card, "Races", "", row(-96, 34), 26, kv::Color::white(), kv::TextAnchor::MiddleLeft);
    lobby->Wins = Label(card, "Wins", "", row(-130, 34), 26, kv::Color::white(), kv::TextAnchor::MiddleLeft);
    lobby->Losses = Label(card, "Losses", "", row(-164, 34), 26, kv::Color::white(), kv::TextAnchor::MiddleLeft);
    lobby->Ratio = Label(card, "Ratio", "", row(-198, 34), 26, kv::Color::white(), kv::TextAnchor::MiddleLeft);
    // This row ends 236 + 38 = 274 below the card's top and the panel below starts at 400 - 12 -
    // 108 = 280, so the token count stays readable while that panel is up.
    lobby->Multiplayer_tokens =
        Title(card, "Multiplayer_tokens", "", row(-236, 38), 26, kv::TextAnchor::MiddleLeft);

    // Out of tokens: the way to earn more, in place of the race it cannot pay for.
    kv::GameObject* empty =
        Panel(card, "Multiplayer_tokens_panel", Box{{0, 0}, {1, 0}, {0, 12}, {-28, 108}, {0.5f, 0}},
              kv::Color(0.55f, 0.12f, 0.1f, 0.95f))
            ->gameObject();
    Label(empty, "No_tokens_text", "No tokens left. A video gives 2.", Box{{0, 1}, {1, 1}, {0, -8}, {-20, 40}, {0.5f, 1}},
          22);
    Button(empty, "Watch_rewarded_video", "WATCH VIDEO +2", Box{{0.5f, 0}, {0.5f, 0}, {0, 10}, {280, 58}, {0.5f, 0}},
           Colors::Good, [lobby] { lobby->Watch_rewarded_video(); }, 24);
    // The panel is left active here; this pointer lets the lobby switch it together with its text
    // and button.
    lobby->Multiplayer_tokens_panel = empty;
}

void Build_form_card(kv::GameObject* canvas, Launcher* lobby)
{
    kv::GameObject* card =
        Panel(canvas, "Race_settings_panel", Box{{1, 1}, {1, 1}, {-kMargin, kTop}, {kFormW, kCardH}, {1, 1}}, Colors::Panel)
            ->gameObject();
    using namespace Form_widgets;
    // Column 0 starts at x = 20 and column 1 at 20 + 260 = 280, ending at 520, 20 short of the
    // card's edge.
    auto caption = [](float column, float y) { return Box{{0, 1}, {0, 1}, {20 + column * (kColumnW + 20), y}, {kColumnW, 28}, {0, 1}}; };
    // Same columns as the captions, but 58 high. A field at -46 ends at -104, which clears the
    // next caption at -120; a taller field needs the second row moved down.
    auto field = [](float column, float y) { return Box{{0, 1}, {0, 1}, {20 + column * (kColumnW + 20), y}, {kColumnW, 58}, {0, 1}}; };

    Caption(card, "Player_name_caption", "Your name", caption(0, -16));
    lobby->Player_name = Input_field(card, "Player_name", field(0, -46), "Your name", 20);
    // The listener drops the text it receives. Player_inputfield_edited takes no argument, so the
    // lobby has the pointer stored above to read the field by.
    lobby->Player_name->onEndEdit.AddListener([lobby](const std::string&) { lobby->Player_inputfield_edited(); });

    Caption(card, "Mode_caption", "Race", caption(1, -16));
    lobby->Game_connection_mode = Dropdown(card, "Game_connection_mode", field(1, -46), {"Quick race", "Private room"});
    lobby->Game_connection_mode->onValueChanged.AddListener([lobby](int) { lobby->Game_mode_changed(); });

    Caption(card, "Track_caption", "Track", caption(0, -120));
    // Unlike the region list, this one has no options yet, so index 0 means nothing until the
    // lobby fills it.
    lobby->Track_name_dropdown = Dropdown(card, "Track_name_dropdown", field(0, -150), {});
    lobby->Track_name_dropdown->onValueChanged.AddListener([lobby](int) { lobby->Track_dropdown_edited(); });

    Caption(card, "Region_caption", "Region", caption(1, -120));
    // The options come from the build configuration's Regions through Lobby_texts, so a change to
    // the regions needs no change here.
    lobby->Region_selector = Dropdown(card, "Region_selector", field(1, -150), Lobby_texts::Region_options(Build_config::Get().Regions));
    lobby->Region_selector->onValueChanged.AddListener([lobby](int) { lobby->Region_dropdown_edited(); });

    // Only the private room asks for its name.
    kv::GameObject* room = Node(card, "Room_name_field", Box{{0, 1}, {1, 1}, {0, -224}, {-40, 100}, {0.5f, 1}});
    lobby->Room_name_text = Label(room, "Room_name_text", "", Box{{0, 1}, {1, 1}, {0, 0}, {0, 28}, {0.5f, 1}}, 22,
                                  Colors::Text_dim, kv::TextAnchor::MiddleLeft);
    lobby->Room_name_to_join = Input_field(room, "Room_name_to_join", Box{{0, 1}, {1, 1}, {0, -30}, {0, 58}, {0.5f, 1}},
                                           "Room name", 24);
    lobby->Room_name_to_join->onEndEdit.AddListener([lobby](const std::string&) { lobby->Room_inputfield_edited(); });
    // The parent node is stored as well as its two children, so that caption and input can be
    // shown or hidden in one step.
    lobby->Room_name_field = room;

    // Its top is 22 + 44 = 66 above the card's bottom, or 334 below the top; the room field ends
    // at 324, so a failure message never covers the room name.
    kv::Text* failure = Title(card, "Room_not_found_text", "", Box{{0, 0}, {1, 0}, {0, 22}, {-40, 44}, {0.5f, 0}}, 28);
    failure->color = kv::Color(1, 0.35f, 0.3f, 1);
    lobby->Room_not_found_text = failure;
}

void Build_help_panel(kv::GameObject* canvas, Launcher* lobby)
{
    kv::GameObject* shade = Panel(canvas, "Help_panel", Fill(), kv::Color(0, 0, 0, 0.6f), "")->gameObject();
    kv::GameObject* panel = Panel(shade, "Help_card", At(0.5f, 0.5f, 0, 0, 720, 380), Colors::Panel)->gameObject();
    Title(panel, "Title", "PRIVATE ROOM", At(0.5f, 1, 0, -56, 640, 60), 40);
    Label(panel, "Help_text",
          "Agree on a room name with your friend and both type it in. The first to race "
          "opens the room, the second joins it. Choose the track in the first one.",
          At(0.5f, 0.52f, 0, 0, 640, 150), 26, Colors::Text_dim);
    Button(panel, "Hide_help_panel", "GOT IT", At(0.5f, 0, 0, 64, 240, 76), Colors::Action,
           [lobby] { lobby->Hide_help_panel(); }, 30);
    shade->SetActive(false);
    // The lobby gets the shade, not the card on it: switching the shade takes the dimming and the
    // card along together.
    lobby->Help_panel = shade;
}

void Build_connecting_panel(kv::GameObject* canvas, Launcher* lobby)
{
    // Covers the screen, so nothing is changed while a room is looked for.
    kv::GameObject* shade = Panel(canvas, "Connecting_panel", Fill(), kv::Color(0.02f, 0.03f, 0.07f, 0.85f), "")->gameObject();
    Title(shade, "Connecting_text", "Connecting...", At(0.5f, 0.55f, 0, 0, 800, 90), 56);
    Label(shade, "Connecting_hint", "Looking for a rider to race", At(0.5f, 0.45f, 0, 0, 800, 50), 28, Colors::Text_dim);
    // Starts hidden, because otherwise the shade would cover the form as soon as the scene opens.
    shade->SetActive(false);
    lobby->Connecting_panel = shade;
}

}  // namespace

void Build_launcher_scene()
{
    kv::GameObject* canvas = Menu_screen::Canvas("Launcher_canvas", true);
    Menu_screen::Header(canvas, "Title", "ONLINE RACE");
    // The form's controls are wired before the lobby starts and fills them.
    auto* lobby = canvas->AddComponent<Launcher>();
    Build_record_card(canvas, lobby);
    Build_form_card(canvas, lobby);
    Menu_screen::Back(canvas, "Back_button", [lobby] { lobby->Back_button(); });
    // Shares the form card's width and right margin, so it lines up beneath it. Card bottom at 132
    // + 400 = 532 and button top at 74 + 110 = 184 need a canvas at least 716 high.
    Button(canvas, "Quick_race_button", "RACE", Box{{1, 0}, {1, 0}, {-kMargin, 74}, {kFormW, 110}, {1, 0}}, Colors::Accent,
           [lobby] { lobby->Quick_race_button(); }, 56);
    // The two full-screen panels come last so that they lie over the cards and buttons when shown.
    Build_help_panel(canvas, lobby);
    Build_connecting_panel(canvas, lobby);
}
