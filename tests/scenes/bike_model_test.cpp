/*
 * Builds the bike model into a bare scene object and checks what other code relies on: parts that
 * can be found by name, paint groups that share one material each, and the starting pose and rider
 * view. The painted groups are compared with the very materials handed to the builder.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "scenes/Bike_model.h"
#include "support/Game_fixture.h"

namespace {
class Bike_model_build : public Game_fixture {};

// Anywhere below `t`, shown or hidden.
bool Has_descendant(const kv::Transform* t, const std::string& name)
{
    // Looks at the children only, so the name of the starting object itself never counts as a
    // match.
    for (kv::Transform* child : t->children())
        if (child->gameObject()->name == name || Has_descendant(child, name)) return true;
    return false;
}
}  // namespace

TEST_F(Bike_model_build, NamedPartsAndOneMaterialPerPaintedGroup)
{
    kv::GameObject* bike = kv::GameObject::Create("Motorcycle");
    // The slot is made before the build, so that the builder has an existing child to find.
    kv::GameObject* slot = kv::GameObject::Create("Bike_model", bike->transform());
    Bike_materials m = Make_bike_materials("Test");
    Bike_model model = Build_bike_model(bike, m);
    EXPECT_EQ(model.root, slot);  // an empty child of that name is filled, not doubled
    EXPECT_EQ(bike->transform()->childCount(), 1);

    for (const char* name : {"Front_wheel", "Rear_wheel", "Steering", "Rider", "Hands", "Headlight", "Tail_light",
                             "Speedometer", "Speed_text", "Gear_text", "Fairing", "Tank", "Tail", "Frame",
                             "Engine_block", "Exhaust", "Mirrors", "Forks"}) {
        EXPECT_TRUE(Has_descendant(slot->transform(), name)) << name;
    }
    // The part lists are held by reference into the model, which must outlive this table.
    struct Group { const std::vector<kv::MeshRenderer*>& parts; std::shared_ptr<kv::Material> material; } groups[] = {
        {model.Main_colors, m.Main},
        {model.Frame_colors, m.Frame},
        {model.Engine_main_colors, m.Engine_main},
        {model.Engine_secondary_colors, m.Engine_secondary},
    };
    // One set serves all four groups, so a part listed twice, in one group or in two, fails the
    // insert.
    std::set<kv::MeshRenderer*> seen;
    for (auto& g : groups) {
        EXPECT_FALSE(g.parts.empty());
        for (kv::MeshRenderer* part : g.parts) {
            // Compares pointers: a copy with the same colour would fail, since recolouring the
            // group's material would not reach it.
            EXPECT_EQ(part->sharedMaterial(), g.material) << part->gameObject()->name;
            EXPECT_TRUE(seen.insert(part).second) << part->gameObject()->name << " is in two groups";
        }
    }
    // The wheels sit on the ground.
    EXPECT_NEAR(model.Front_wheel->transform()->position().y, 0.31f, 1e-4f);
    EXPECT_NEAR(model.Rear_wheel->transform()->position().y, 0.31f, 1e-4f);
    // The bike faces along positive z, so the front wheel has the larger z.
    EXPECT_GT(model.Front_wheel->transform()->position().z, model.Rear_wheel->transform()->position().z);
    // The full rider shows, the hands-only view is there to switch to.
    EXPECT_TRUE(model.Rider->activeSelf());
    EXPECT_FALSE(model.Hands->activeSelf());
}
