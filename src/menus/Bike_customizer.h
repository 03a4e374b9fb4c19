#pragma once
// Knows the eleven colour themes (a bike is a theme of the one model): names, prices,
// rarity, colours and surface values. Paints the four material groups of the player's
// bike, the opponent's bike online, and the menu backdrop.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/math/Color.h"

namespace kv {
class Material;
class MeshRenderer;
namespace sdk {
class NetworkView;
}
}  // namespace kv
class Game_manager;
class Selection_buttons;

class Bike_customizer : public kv::Component {
    KV_COMPONENT(Bike_customizer)
public:
    using MaterialPtr = std::shared_ptr<kv::Material>;

    // Set in the scene: the player's four materials, the opponent's four, the backdrop.
    MaterialPtr Bike_main_colour, Bike_frame_colour, Engine_main_colour, Engine_secondary_colour;
    MaterialPtr Bike2_main_colour, Bike2_frame_colour, Engine2_main_colour, Engine2_secondary_colour;
    MaterialPtr Background_material;
    // Set in the scene: the parts of the bike model painted by each material.
    std::vector<kv::MeshRenderer*> Main_colors, Frame_colors, Engine_main_colors, Engine_secondary_colors;

    kv::sdk::NetworkView* phview = nullptr;  // the network identity of a bike spawned online
    Game_manager* game_manager = nullptr;
    Selection_buttons* selection_buttons = nullptr;
    std::string scene;

    int selection = 1;
    bool Select_color = true;
    std::string bike_text;
    int bike_price = 0;
    bool Bike_available = false;
    bool Bike_rare = false;
    bool Bike_legendary = false;

    kv::Color32 Bike_main_color_value, Bike_frame_color_value, Bike_enginemain_color_value,
        Bike_engine_secondary_color_value;
    int Main_smoothnesstexturechannel = 1;
    float Main_metallic = 0, Main_GlossMapScale = 0;
    int Frame_smoothnesstexturechannel = 1;
    float Frame_metallic = 0, Frame_GlossMapScale = 0;
    int Enginesecondary_smoothnesstexturechannel = 1;
    float Enginesecondary_metallic = 0, Enginesecondary_GlossMapScale = 0;
    int EngineMain_smoothnesstexturechannel = 1;
    float EngineMain_metallic = 0, EngineMain_GlossMapScale = 0;

    void Color_button();
    void Left_button();
    void Right_button();
    void Select_theme();
    void Use_buy_button();
    void Unlock_bike_button();
    void Set_all_false();
    void Set_background_color();
    void Set_own_bike_material_values();
    void Set_player1_bike_materials();
    void Set_player2_bike_materials();
    void Set_player2_colors(int color_theme_number);
    void Set_player2_bike_material_values();

    void Electric_blue();
    void Midnight_black();
    void Lambo_yellow();
    void Red_devil();
    void Military_green();
    void Green_light();
    void Blue_light();
    void Orange();
    void Super_chrome();
    void Arabic_gold();
    void Violet();
    void Electric_blue_values();
    void Midnight_black_values();
    void Lambo_yellow_values();
    void Red_devil_values();
    void Military_green_values();
    void Green_light_values();
    void Blue_light_values();
    void Orange_values();
    void Super_chrome_values();
    void Arabic_gold_values();
    void Violet_values();

    void Awake() override;
    void Start() override;
    void Inspect(kv::Inspector& in) override;

private:
    void Select(int theme);
    void Values(int theme);
    void Run_values_operation(int theme);
    void Paint(const std::vector<kv::MeshRenderer*>& parts, const MaterialPtr& material, bool log_parts);
};
