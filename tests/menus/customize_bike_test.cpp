/*
 * Drives the bike customizing screen and checks theme browsing, buying, choosing and the colours
 * painted on the materials. Most tests open the screen, browse with the arrow buttons and then
 * read the Bike_customizer's materials, the texts or the manager. Browsing paints the bike at
 * once, but the manager's chosen theme changes only when the theme is unlocked or used, and
 * several tests rest on that difference.
 */
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "menu_screen.h"
#include "menus/Bike_customizer.h"
#include "menus/Selection_buttons.h"

namespace {

class Customize_bike : public Menu_screen_test {
protected:
    void Open_bikes(const std::function<void(Game_manager&)>& prepare = {}) { Open("Customize_bike", prepare); }
    Bike_customizer* Customizer() { return kv::FindObjectOfType<Bike_customizer>(); }
    // Clicks one theme at a time and reads the selection again after each click. The theme must be
    // from 1 to 11: the buttons stop at both ends, so a number outside would keep the loop going
    // for good.
    void Browse_to(int theme)
    {
        while (Customizer()->selection < theme) Click("Right_button");
        while (Customizer()->selection > theme) Click("Left_button");
    }
};

// Compares in whole 8-bit steps, so small float errors in a material's colour do not matter.
kv::Color32 C32(const std::shared_ptr<kv::Material>& m) { return kv::Color32(m->color); }

}  // namespace

TEST_F(Customize_bike, FirstVisitShowsElectricBlueReadyToUse)
{
    Open_bikes();
    EXPECT_EQ(Text("header_text"), "CUSTOMIZE BIKE");
    EXPECT_EQ(Text("use_button_text"), "Use");
    EXPECT_EQ(kv::FindObjectOfType<Selection_buttons>()->price_text->text, "");
    EXPECT_FALSE(Shown("Lock_panel"));
    EXPECT_TRUE(Interactable("Use_button"));
    EXPECT_EQ(C32(Customizer()->Bike_main_colour), kv::Color32(3, 0, 154));
    // The painted parts of the model share the player's group materials.
    for (kv::MeshRenderer* part : Customizer()->Main_colors) EXPECT_EQ(part->sharedMaterial(), Customizer()->Bike_main_colour);
    EXPECT_FALSE(Customizer()->Engine_secondary_colors.empty());
}

TEST_F(Customize_bike, ThemesStopAtBothEnds)
{
    // The screen opens on the saved choice, so starting at 10 leaves one step to the last theme.
    Open_bikes([](Game_manager& gm) { gm.Selected_bike_color = 10; });
    EXPECT_EQ(Customizer()->selection, 10);
    // The first click goes from 10 to 11, the second is stopped and shows the same card again, and
    // the third goes back to 10.
    struct Step { const char* button; const char* header; const char* price; const char* legendary; } steps[] = {
        {"Right_button", "Violet", "500000$", "LEGENDARY"},
        {"Right_button", "Violet", "500000$", "LEGENDARY"},
        {"Left_button", "24k gold", "80200$", "LEGENDARY"},
    };
    for (auto s : steps) {
        Click(s.button);
        EXPECT_EQ(Text("header_text"), s.header);
        EXPECT_EQ(Text("price_text"), s.price);
        EXPECT_EQ(Text("Legendary_text"), s.legendary);
        EXPECT_EQ(Text("Rare_text"), "");
    }
    Browse_to(1);
    // Already at the first theme, so this click must change nothing.
    Click("Left_button");
    EXPECT_EQ(Customizer()->selection, 1);
    EXPECT_EQ(Text("header_text"), "Electric blue");
}

TEST_F(Customize_bike, UnlockingMidnightBlackPaysAndChoosesIt)
{
    Open_bikes();
    Click("Right_button");
    EXPECT_EQ(Text("header_text"), "Midnight black");
    EXPECT_EQ(Text("price_text"), "1000$");
    EXPECT_EQ(Text("use_button_text"), "Unlock");
    // The first click only asks, turning the button to "Yes"; nothing is paid until the second.
    Click("Use_button");
    EXPECT_EQ(Text("use_button_text"), "Yes");
    Click("Use_button");
    // 35000 coins less the price of 1000.
    EXPECT_EQ(Manager()->Coins, 34000);
    // Themes count from 1 and the list from 0, so theme 2 is entry 1.
    EXPECT_EQ(Manager()->Owned_bikes[1], 1);
    EXPECT_EQ(Manager()->Selected_bike_color, 2);
    EXPECT_EQ(Text("coins_text"), "34000$");
    EXPECT_EQ(Text("use_button_text"), "Use");
    EXPECT_FALSE(Shown("Lock_panel"));
}

TEST_F(Customize_bike, BrowsingALockedThemeDoesNotChooseIt)
{
    Open_bikes();
    Browse_to(4);
    EXPECT_EQ(C32(Customizer()->Bike_main_colour), kv::Color32(99, 0, 0));  // previewed at once
    Click("Back_button");
    // The preview painted theme 4, yet the choice that is saved is still theme 1.
    EXPECT_EQ(Manager()->Selected_bike_color, 1);
    ASSERT_TRUE(Run_until_scene("Main_menu"));

    // Next time the bike is painted from the chosen theme again; "Use" on it goes back.
    Manager()->Scene_name_to_loader = "Customize_bike";
    // Comes back within the same run, without a restart, so red left over from the preview would
    // show if the bike were not painted anew.
    kv::SceneManager::LoadScene("Loading_screen");
    ASSERT_TRUE(Run_until_scene("Customize_bike"));
    Frames(2);
    EXPECT_EQ(C32(Customizer()->Bike_main_colour), kv::Color32(3, 0, 154));
    // The theme is owned, so "Use" asks for no payment and only sets the way back.
    Click("Use_button");
    EXPECT_EQ(Manager()->Scene_name_to_loader, "Main_menu");
}

TEST_F(Customize_bike, BackdropIsTheThemeColourDarkenedToAFifth)
{
    // Each channel is divided by five and rounded to the nearest: 95 gives 19, 154 gives 30.8 and
    // so 31, and 3 gives 0.6 and so 1.
    struct Case { int theme; kv::Color32 main, backdrop; } cases[] = {
        {8, {255, 95, 0}, {51, 19, 0}},
        {9, {255, 255, 255}, {51, 51, 51}},
        {1, {3, 0, 154}, {1, 0, 31}},
    };
    Open_bikes();
    for (auto c : cases) {
        SCOPED_TRACE(c.theme);
        Browse_to(c.theme);
        EXPECT_EQ(C32(Customizer()->Background_material), c.backdrop);
        EXPECT_EQ(Customizer()->Background_material->GetFloat("_Metallic"), 1.0f);
        // The menus get the full theme colour, not the darkened one.
        EXPECT_EQ(Manager()->UI_lerp_color, c.main);
    }
}

TEST_F(Customize_bike, SurfaceValuesFollowTheTheme)
{
    // 0.9 and 0.899 are close, but much further apart than EXPECT_FLOAT_EQ allows, so a value left
    // over from the theme before is caught.
    struct Case { int theme; float frame_metallic, engine_main_metallic; kv::Color32 engine_secondary; } cases[] = {
        {5, 0.9f, 0.899f, {255, 255, 255}},
        {6, 0.899f, 0.899f, {0, 255, 178}},
        {7, 0.9f, 0.9f, {40, 0, 255}},
    };
    Open_bikes();
    Bike_customizer* b = Customizer();
    for (auto c : cases) {
        SCOPED_TRACE(c.theme);
        Browse_to(c.theme);
        EXPECT_FLOAT_EQ(b->Bike_frame_colour->GetFloat("_Metallic"), c.frame_metallic);
        EXPECT_FLOAT_EQ(b->Engine_main_colour->GetFloat("_Metallic"), c.engine_main_metallic);
        // This scale and the channel below are the same for all three themes.
        EXPECT_FLOAT_EQ(b->Bike_frame_colour->GetFloat("_GlossMapScale"), 0.5f);
        EXPECT_EQ(b->Bike_main_colour->GetInt("_SmoothnessTextureChannel"), 1);
        EXPECT_EQ(C32(b->Engine_secondary_colour), c.engine_secondary);
    }
}

TEST_F(Customize_bike, OpponentIsPaintedWithoutTouchingTheOwnBike)
{
    Open_bikes();
    Bike_customizer* b = Customizer();
    b->Set_player2_colors(9);
    EXPECT_EQ(C32(b->Bike2_main_colour), kv::Color32(255, 255, 255));
    EXPECT_EQ(C32(b->Engine2_main_colour), kv::Color32(255, 255, 255));
    EXPECT_EQ(C32(b->Bike_main_colour), kv::Color32(3, 0, 154));
    // One past the last theme; the opponent must keep the white of theme 9.
    b->Set_player2_colors(12);  // not a theme: nothing changes
    EXPECT_EQ(C32(b->Bike2_main_colour), kv::Color32(255, 255, 255));
    // Painting the opponent must not change the name shown for the player's own bike.
    EXPECT_EQ(b->bike_text, "Electric blue");
}
