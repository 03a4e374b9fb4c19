/*
 * Hands a bike's Bike_customizer all it works with: the bike's own four materials, the four
 * opponent materials shared by the scene, and the model's renderer lists. The model must be built
 * first, because its lists are read here once.
 */
#include "scenes/Bike_paint.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "menus/Bike_customizer.h"
#include "scenes/Bike_model.h"

namespace {

// One set for every bike in the scene: the local bike paints it with the theme the opponent
// sends, and the opponent's copy wears it.
Bike_materials Opponent_materials()
{
    // Weak pointers, so this cache keeps no material alive; whoever stores the returned set does.
    // When the last owner is gone, the next call makes a new set.
    static std::weak_ptr<kv::Material> main, frame, engine_main, engine_secondary;
    // All four must still be alive. If even one has expired the whole set is made anew, so old and
    // new materials never mix.
    if (auto m = main.lock(), f = frame.lock(), em = engine_main.lock(), es = engine_secondary.lock(); m && f && em && es)
        return {m, f, em, es};
    Bike_materials fresh = Make_bike_materials("Opponent_bike");
    main = fresh.Main;
    frame = fresh.Frame;
    engine_main = fresh.Engine_main;
    engine_secondary = fresh.Engine_secondary;
    return fresh;
}

}  // namespace

Bike_customizer* Add_bike_paint(kv::GameObject* bike, const Bike_model& model, const Bike_materials& own)
{
    auto* customizer = bike->AddComponent<Bike_customizer>();
    customizer->Bike_main_colour = own.Main;
    customizer->Bike_frame_colour = own.Frame;
    customizer->Engine_main_colour = own.Engine_main;
    customizer->Engine_secondary_colour = own.Engine_secondary;
    Bike_materials opponent = Opponent_materials();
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
