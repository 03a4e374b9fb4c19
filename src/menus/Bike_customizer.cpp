/*
 * Paints the bike in one of eleven colour themes and lets the player browse, choose and buy them.
 * A selection goes through a table of member functions to Select, which takes price, rarity and
 * ownership, has Values fill the colour and finish fields, and writes those to the materials and
 * the backdrop. Both players' materials are painted from these same fields, so they hold whichever
 * theme was loaded last. Awake prepares the materials and Start then puts the right set on the
 * mesh parts.
 */
#include "menus/Bike_customizer.h"

#include <array>

#include "engine/core/FindObjectOfType.h"
#include "engine/core/Inspector.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/Game_manager.h"
#include "game/Scene_names.h"
#include "menus/Selection_buttons.h"
#include "sdk/multiplayer/NetworkView.h"

namespace {

// One theme: its price, its rarity and the colours of the four groups of bike parts. No row sets
// both rare and legendary, and the first five set neither.
struct Theme {
    int price;
    bool rare, legendary;
    kv::Color32 main, frame, engine_main, engine_secondary;
};

// Theme number n is entry n - 1; the bike number is n - 1 too.
constexpr std::array<Theme, 11> kThemes{{
    {10000, false, false, {3, 0, 154}, {0, 0, 0}, {41, 41, 41}, {255, 255, 255}},
    {1000, false, false, {0, 0, 0}, {0, 0, 0}, {41, 41, 41}, {255, 255, 255}},
    {2000, false, false, {89, 87, 0}, {198, 134, 0}, {41, 41, 41}, {255, 255, 255}},
    {6000, false, false, {99, 0, 0}, {0, 0, 0}, {41, 41, 41}, {255, 255, 255}},
    {8200, false, false, {0, 73, 6}, {0, 0, 0}, {41, 41, 41}, {255, 255, 255}},
    {28000, true, false, {0, 111, 100}, {68, 255, 0}, {41, 41, 41}, {0, 255, 178}},
    {32000, true, false, {25, 91, 255}, {40, 0, 255}, {41, 41, 41}, {40, 0, 255}},
    {37000, true, false, {255, 95, 0}, {212, 167, 0}, {41, 41, 41}, {255, 255, 255}},
    {55000, false, true, {255, 255, 255}, {0, 0, 0}, {255, 255, 255}, {255, 255, 255}},
    {80200, false, true, {255, 255, 0}, {0, 0, 0}, {255, 255, 0}, {255, 255, 0}},
    {500000, false, true, {255, 0, 140}, {159, 1, 176}, {41, 41, 41}, {255, 255, 255}},
}};

// Changes the material itself, so the parts that share it change with it and need no new
// assignment.
void Apply(kv::Material& material, kv::Color32 color, int channel, float metallic, float gloss)
{
    material.color = kv::Color(color);
    material.SetInt("_SmoothnessTextureChannel", channel);
    material.SetFloat("_Metallic", metallic);
    material.SetFloat("_GlossMapScale", gloss);
}

}  // namespace

void Bike_customizer::Awake()
{
    game_manager = kv::FindObjectOfType<Game_manager>();
    selection_buttons = kv::FindObjectOfType<Selection_buttons>();
    // A bike shown without the game state (a scene tried on its own) keeps its first paint.
    if (!game_manager) return;
    Select_color = true;
    phview = GetComponent<kv::sdk::NetworkView>();
    // Must be known before Color_button runs, because Select compares it to decide whether to look
    // up the bike's name.
    scene = kv::SceneManager::activeSceneName();
    selection = game_manager->Selected_bike_color;
    // Reads the stored bike again and applies its theme. For a stored 0, Select_theme returns
    // without doing anything and the branch below takes over.
    Color_button();
    if (selection == 0) {
        // A record without a chosen bike rides the first theme.
        selection = 1;
        // Only selection has moved to 1; the stored Selected_bike_color stays 0 until the player
        // picks or buys a bike.
        Select_theme();
    }
    // Comes last, when the theme's name, price and ownership are already in place.
    if (selection_buttons) selection_buttons->Update_header_text();
}

// Puts the materials prepared in Awake on the parts. In a multiplayer game a bike whose network
// view belongs to someone else takes the second set; a bike without a view counts as the player's
// own.
void Bike_customizer::Start()
{
    if (!game_manager) return;
    if (game_manager->Multiplayer_game && phview) {
        if (phview->IsMine())
            Set_player1_bike_materials();
        else
            Set_player2_bike_materials();
    } else {
        Set_player1_bike_materials();
    }
}

// Drops whatever theme was only being browsed: selection returns to the stored bike, and the arrow
// buttons work again if Set_all_false had stopped them.
void Bike_customizer::Color_button()
{
    Select_color = true;
    selection = game_manager->Selected_bike_color;
    Select_theme();
}

// Turns the number into a call: selection 4 takes entry 3, Red_devil. The entries must keep the
// order of kThemes, and a number outside 1 to 11 changes nothing.
void Bike_customizer::Select_theme()
{
    using Op = void (Bike_customizer::*)();
    constexpr std::array<Op, 11> operations{
        &Bike_customizer::Electric_blue, &Bike_customizer::Midnight_black, &Bike_customizer::Lambo_yellow,
        &Bike_customizer::Red_devil,     &Bike_customizer::Military_green, &Bike_customizer::Green_light,
        &Bike_customizer::Blue_light,    &Bike_customizer::Orange,         &Bike_customizer::Super_chrome,
        &Bike_customizer::Arabic_gold,   &Bike_customizer::Violet,
    };
    if (selection < 1 || selection > 11) return;
    (this->*operations[static_cast<size_t>(selection - 1)])();
}

// Loads the theme's colours and finish but leaves price, ownership and selection alone.
// Set_player2_colors passes in a number it was given, so the range check here is what keeps the
// index valid.
void Bike_customizer::Run_values_operation(int theme)
{
    using Op = void (Bike_customizer::*)();
    constexpr std::array<Op, 11> operations{
        &Bike_customizer::Electric_blue_values, &Bike_customizer::Midnight_black_values,
        &Bike_customizer::Lambo_yellow_values,  &Bike_customizer::Red_devil_values,
        &Bike_customizer::Military_green_values, &Bike_customizer::Green_light_values,
        &Bike_customizer::Blue_light_values,    &Bike_customizer::Orange_values,
        &Bike_customizer::Super_chrome_values,  &Bike_customizer::Arabic_gold_values,
        &Bike_customizer::Violet_values,
    };
    if (theme < 1 || theme > 11) return;
    (this->*operations[static_cast<size_t>(theme - 1)])();
}

// What every selection operation does, with its theme's row.
void Bike_customizer::Select(int theme)
{
    // This lookup has no range check, so theme must be 1 to 11; the selection operations pass
    // constants.
    const Theme& row = kThemes[static_cast<size_t>(theme - 1)];
    Bike_rare = row.rare;
    Bike_legendary = row.legendary;
    bike_price = row.price;
    // Only the value 1 counts as owned, and at() throws if the list is too short for this theme.
    Bike_available = game_manager->Owned_bikes.at(static_cast<size_t>(theme - 1)) == 1;
    // In other scenes bike_text keeps the value it had.
    if (scene == Scene_names::Customize_bike) bike_text = game_manager->Check_bike_name(theme - 1);
    // Has to come before the next two calls, which read the fields it fills.
    Run_values_operation(theme);
    Set_own_bike_material_values();
    Set_background_color();
}

// What every values operation does, with its theme's row.
void Bike_customizer::Values(int theme)
{
    const Theme& row = kThemes[static_cast<size_t>(theme - 1)];
    Bike_main_color_value = row.main;
    Bike_frame_color_value = row.frame;
    Bike_enginemain_color_value = row.engine_main;
    Bike_engine_secondary_color_value = row.engine_secondary;
    Main_smoothnesstexturechannel = 1;
    Main_metallic = 0.9f;
    Main_GlossMapScale = 1.0f;
    Frame_smoothnesstexturechannel = 1;
    // The themes share one finish except for two values: theme 6 has a frame of 0.899 instead of
    // 0.9, and theme 7 an engine of 0.9 instead of 0.899.
    Frame_metallic = theme == 6 ? 0.899f : 0.9f;
    Frame_GlossMapScale = 0.5f;
    Enginesecondary_smoothnesstexturechannel = 1;
    Enginesecondary_metallic = 0.9f;
    Enginesecondary_GlossMapScale = 1.0f;
    EngineMain_smoothnesstexturechannel = 1;
    EngineMain_metallic = theme == 7 ? 0.9f : 0.899f;
    EngineMain_GlossMapScale = 1.0f;
}

// Select sets Bike_available from the record, so the override must follow it; even a 0 in the
// first entry then leaves this bike available.
void Bike_customizer::Electric_blue()
{
    kv::Log::Write("Electrin blue");
    Select(1);
    Bike_available = true;  // the first bike is everyone's
}
void Bike_customizer::Midnight_black() { Select(2); }
void Bike_customizer::Lambo_yellow() { Select(3); }
void Bike_customizer::Red_devil() { Select(4); }
void Bike_customizer::Military_green() { Select(5); }
void Bike_customizer::Green_light() { Select(6); }
void Bike_customizer::Blue_light() { Select(7); }
void Bike_customizer::Orange() { Select(8); }
void Bike_customizer::Super_chrome() { Select(9); }
void Bike_customizer::Arabic_gold() { Select(10); }
void Bike_customizer::Violet() { Select(11); }

void Bike_customizer::Electric_blue_values()
{
    Values(1);
    // Set_player2_colors reaches the values operations without going through Select; on that path
    // this call is what paints the backdrop and sets UI_lerp_color.
    Set_background_color();
}
// The only values operation that leaves the backdrop alone; its selection paints it anyway.
void Bike_customizer::Midnight_black_values() { Values(2); }
void Bike_customizer::Lambo_yellow_values()
{
    Values(3);
    Set_background_color();
}
void Bike_customizer::Red_devil_values()
{
    Values(4);
    Set_background_color();
}
void Bike_customizer::Military_green_values()
{
    Values(5);
    Set_background_color();
}
void Bike_customizer::Green_light_values()
{
    Values(6);
    Set_background_color();
}
void Bike_customizer::Blue_light_values()
{
    Values(7);
    Set_background_color();
}
void Bike_customizer::Orange_values()
{
    Values(8);
    Set_background_color();
}
void Bike_customizer::Super_chrome_values()
{
    Values(9);
    Set_background_color();
}
void Bike_customizer::Arabic_gold_values()
{
    Values(10);
    Set_background_color();
}
void Bike_customizer::Violet_values()
{
    Values(11);
    Set_background_color();
}

// Browses without choosing: the bike is repainted, but the stored Selected_bike_color stays as it
// was. On theme 1 the button stays there and does not wrap round.
void Bike_customizer::Left_button()
{
    if (!Select_color) return;
    selection = std::max(selection - 1, 1);
    Select_theme();
    Set_background_color();
}

void Bike_customizer::Right_button()
{
    if (!Select_color) return;
    // The limit is the size of kThemes. A new theme means raising it here, in both operation
    // tables and in their range checks.
    selection = std::min(selection + 1, 11);
    Select_theme();
    Set_background_color();
}

// Makes the browsed theme the player's bike in memory; unlike Unlock_bike_button, it does not call
// Save.
void Bike_customizer::Use_buy_button()
{
    if (Select_color) game_manager->Selected_bike_color = selection;
}

// Buys the browsed bike and selects it in one step. With 5000 coins, theme 3 at 2000 leaves 3000
// and sets entry 2 of Owned_bikes; with fewer coins than the price nothing changes.
void Bike_customizer::Unlock_bike_button()
{
    if (game_manager->Coins < bike_price) return;
    game_manager->Selected_bike_color = selection;
    game_manager->Coins -= bike_price;
    game_manager->Owned_bikes.at(static_cast<size_t>(selection - 1)) = 1;
    // Runs the selection again so that Bike_available picks up the entry just set.
    Select_theme();
    // Saved last, so that the coins, the ownership and the choice reach the file together.
    game_manager->Save();
}

// Stops the arrow buttons and Use_buy_button from acting until Color_button sets the flag again.
void Bike_customizer::Set_all_false() { Select_color = false; }

// Derives the backdrop from the current main colour at a fifth of its strength, and passes the
// full colour on in UI_lerp_color. Without a background material it returns early, and
// UI_lerp_color keeps its old value too.
void Bike_customizer::Set_background_color()
{
    if (!Background_material) return;
    kv::Color main(Bike_main_color_value);
    Background_material->color = kv::Color(main.r * 0.2f, main.g * 0.2f, main.b * 0.2f, 1.0f);
    Background_material->SetInt("_SmoothnessTextureChannel", 1);
    Background_material->SetFloat("_Metallic", 1.0f);
    Background_material->SetFloat("_GlossMapScale", 1.0f);
    game_manager->UI_lerp_color = Bike_main_color_value;
}

// Writes the current fields to player 1's materials. One that is not set is skipped and the others
// are still painted.
void Bike_customizer::Set_own_bike_material_values()
{
    if (Bike_main_colour)
        Apply(*Bike_main_colour, Bike_main_color_value, Main_smoothnesstexturechannel, Main_metallic, Main_GlossMapScale);
    if (Bike_frame_colour)
        Apply(*Bike_frame_colour, Bike_frame_color_value, Frame_smoothnesstexturechannel, Frame_metallic,
              Frame_GlossMapScale);
    if (Engine_secondary_colour)
        Apply(*Engine_secondary_colour, Bike_engine_secondary_color_value, Enginesecondary_smoothnesstexturechannel,
              Enginesecondary_metallic, Enginesecondary_GlossMapScale);
    if (Engine_main_colour)
        Apply(*Engine_main_colour, Bike_enginemain_color_value, EngineMain_smoothnesstexturechannel, EngineMain_metallic,
              EngineMain_GlossMapScale);
}

// Writes the same fields to the second set of materials, so they must hold player 2's theme by
// then; Set_player2_colors loads it just before.
void Bike_customizer::Set_player2_bike_material_values()
{
    if (Bike2_main_colour)
        Apply(*Bike2_main_colour, Bike_main_color_value, Main_smoothnesstexturechannel, Main_metallic, Main_GlossMapScale);
    if (Bike2_frame_colour)
        Apply(*Bike2_frame_colour, Bike_frame_color_value, Frame_smoothnesstexturechannel, Frame_metallic,
              Frame_GlossMapScale);
    if (Engine2_secondary_colour)
        Apply(*Engine2_secondary_colour, Bike_engine_secondary_color_value, Enginesecondary_smoothnesstexturechannel,
              Enginesecondary_metallic, Enginesecondary_GlossMapScale);
    if (Engine2_main_colour)
        Apply(*Engine2_main_colour, Bike_enginemain_color_value, EngineMain_smoothnesstexturechannel, EngineMain_metallic,
              EngineMain_GlossMapScale);
}

// Hands every part the same material object, so a later Apply shows without painting again. Empty
// slots are skipped, though their index is still logged when log_parts is set.
void Bike_customizer::Paint(const std::vector<kv::MeshRenderer*>& parts, const MaterialPtr& material, bool log_parts)
{
    for (size_t i = 0; i < parts.size(); ++i) {
        if (log_parts) kv::Log::Write(std::to_string(i));
        if (parts[i]) parts[i]->SetSharedMaterial(material);
    }
}

void Bike_customizer::Set_player1_bike_materials()
{
    Paint(Main_colors, Bike_main_colour, false);
    Paint(Frame_colors, Bike_frame_colour, false);
    Paint(Engine_main_colors, Engine_main_colour, false);
    Paint(Engine_secondary_colors, Engine_secondary_colour, false);
}

// Goes through the same part lists as Set_player1_bike_materials with other materials, so
// whichever of the two ran last decides what the bike wears.
void Bike_customizer::Set_player2_bike_materials()
{
    Paint(Main_colors, Bike2_main_colour, true);
    Paint(Frame_colors, Bike2_frame_colour, false);
    Paint(Engine_main_colors, Engine2_main_colour, false);
    Paint(Engine_secondary_colors, Engine2_secondary_colour, false);
}

// Recolours the second set without touching selection or price. A number outside 1 to 11 loads
// nothing, and the materials then get the theme already in the fields.
void Bike_customizer::Set_player2_colors(int color_theme_number)
{
    Run_values_operation(color_theme_number);
    Set_player2_bike_material_values();
}

// Shows the working state that Select and Values fill in, next to the scene and the selection it
// came from.
void Bike_customizer::Inspect(kv::Inspector& in)
{
    in.Field("scene", scene);
    in.Field("selection", selection);
    in.Field("Select_color", Select_color);
    in.Field("bike_text", bike_text);
    in.Field("bike_price", bike_price);
    in.Field("Bike_available", Bike_available);
    in.Field("Bike_rare", Bike_rare);
    in.Field("Bike_legendary", Bike_legendary);
    in.Field("Bike_main_color_value", Bike_main_color_value);
    in.Field("Bike_frame_color_value", Bike_frame_color_value);
    in.Field("Bike_enginemain_color_value", Bike_enginemain_color_value);
    in.Field("Bike_engine_secondary_color_value", Bike_engine_secondary_color_value);
    in.Field("Main_smoothnesstexturechannel", Main_smoothnesstexturechannel);
    in.Field("Main_metallic", Main_metallic);
    in.Field("Main_GlossMapScale", Main_GlossMapScale);
    in.Field("Frame_smoothnesstexturechannel", Frame_smoothnesstexturechannel);
    in.Field("Frame_metallic", Frame_metallic);
    in.Field("Frame_GlossMapScale", Frame_GlossMapScale);
    in.Field("Enginesecondary_smoothnesstexturechannel", Enginesecondary_smoothnesstexturechannel);
    in.Field("Enginesecondary_metallic", Enginesecondary_metallic);
    in.Field("Enginesecondary_GlossMapScale", Enginesecondary_GlossMapScale);
    in.Field("EngineMain_smoothnesstexturechannel", EngineMain_smoothnesstexturechannel);
    in.Field("EngineMain_metallic", EngineMain_metallic);
    in.Field("EngineMain_GlossMapScale", EngineMain_GlossMapScale);
}
