#include "scenes/Bike_paint.h"

#include "engine/core/GameObject.h"
#include "menus/Bike_customizer.h"
#include "scenes/Bike_model.h"

Bike_customizer* Add_bike_paint(kv::GameObject* bike, const Bike_model& model, const Bike_materials& own)
{
    auto* customizer = bike->AddComponent<Bike_customizer>();
    customizer->Bike_main_colour = own.Main;
    customizer->Bike_frame_colour = own.Frame;
    customizer->Engine_main_colour = own.Engine_main;
    customizer->Engine_secondary_colour = own.Engine_secondary;
    Bike_materials opponent = Make_bike_materials("Opponent_bike");
    customizer->Bike2_main_colour = opponent.Main;
    customizer->Bike2_frame_colour = opponent.Frame;
    customizer->Engine2_main_colour = opponent.Engine_main;
    customizer->Engine2_secondary_colour = opponent.Engine_secondary;
    customizer->Main_colors = model.Main_colors;
    customizer->Frame_colors = model.Frame_colors;
    customizer->Engine_main_colors = model.Engine_main_colors;
    customizer->Engine_secondary_colors = model.Engine_secondary_colors;
    return customizer;
}
