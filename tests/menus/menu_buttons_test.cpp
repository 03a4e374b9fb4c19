/*
 * Opens the options panel during a race, changes its controls through the UI driver and checks
 * when each change takes effect. Opening stops time and sound and reads the saved options back in;
 * closing applies the controls, saves them and lets the race run on. Checks made before
 * Exit_from_menu therefore look at the panel, and those after it at the game.
 */
#include <gtest/gtest.h>

#include "app/Ui_driver.h"
#include "controls/Turning_slider_script.h"
#include "effects/Fps_count.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Files.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "support/Race_track.h"

using namespace kv;

namespace {

class Options_panel : public Race_track {
protected:
    void Click(const std::string& button)
    {
        std::string error;
        ASSERT_TRUE(Ui_driver::Click(button, 1, error)) << error;
        Frames(2);
    }
    // Unlike Click this runs no frames, so several options can be set in a row before the panel is
    // closed.
    void Toggle(const std::string& name, bool on)
    {
        std::string error;
        ASSERT_TRUE(Ui_driver::Set_toggle(name, on, error)) << error;
    }
    // A file that cannot be read comes back as an empty byte list.
    Files::Bytes Save_file() const { return Files::Read(Manager()->Save_file_path()).value_or(Files::Bytes{}); }
};

}  // namespace

TEST_F(Options_panel, OpeningAndClosingUntouchedSavesTheSameOptionsAndBringsBackTheSound)
{
    Load();
    Manager()->Save();
    Files::Bytes before = Save_file();
    Click("Main_menu_button");
    EXPECT_TRUE(menu->Main_menu_panel->activeSelf());
    EXPECT_EQ(AudioListener::volume(), 0);
    EXPECT_EQ(Time::timeScale(), 0);  // the race waits while the panel is open
    Log::Clear();
    Click("Exit_from_menu");
    EXPECT_FALSE(menu->Main_menu_panel->activeSelf());
    EXPECT_EQ(AudioListener::volume(), 1);
    EXPECT_EQ(Time::timeScale(), 1);
    bool saved = false;
    // The whole line has to be "Save". Finding it shows that closing did write the file, so the
    // equal bytes below are not just the old file left alone.
    for (auto& line : Log::Lines()) saved |= line == "Save";
    EXPECT_TRUE(saved);
    EXPECT_EQ(Save_file(), before);
}

TEST_F(Options_panel, OpeningShowsTheSavedValuesAndDropsUnsavedChanges)
{
    Load([](Game_manager& g) {
        g.Manual_gears = true;
        g.Save();
    });
    // The file still says true, so the true expected after opening can only have been read back
    // from it.
    Manager()->Manual_gears = false;  // in memory only
    Click("Main_menu_button");
    EXPECT_TRUE(Manager()->Manual_gears);
    EXPECT_TRUE(menu->Manual_gears->isOn());
    EXPECT_FALSE(menu->Invert_throttle->isOn());
}

TEST_F(Options_panel, FrameRateSliderIsRoundedAndLabelled)
{
    Load();
    Click("Main_menu_button");
    std::string error;
    ASSERT_TRUE(Ui_driver::Set_slider("fps_slider", 59.6f, error)) << error;
    EXPECT_EQ(menu->fps_text->text, "Target FPS (original 30): 59.6");
    ASSERT_TRUE(Ui_driver::Set_slider("fps_slider", 60, error)) << error;
    EXPECT_EQ(menu->fps_text->text, "Target FPS (original 30): 60");
    // Back to 59.6 after the 60 above, so that the 60 found after closing comes from rounding and
    // not from the slider. The label shows the unrounded value until then.
    ASSERT_TRUE(Ui_driver::Set_slider("fps_slider", 59.6f, error)) << error;
    Click("Exit_from_menu");
    EXPECT_EQ(Application::targetFrameRate(), 60);
    EXPECT_EQ(Manager()->Target_fps, 60);
}

TEST_F(Options_panel, MuteIsSilentAtOnceAndAfterARestart)
{
    Load();
    Click("Main_menu_button");
    Toggle("Mute_all_sounds", true);
    Click("Exit_from_menu");
    EXPECT_EQ(AudioListener::volume(), 0);
    Restart();
    Boot();
    ASSERT_TRUE(Run_until_scene("Main_menu"));
    Frames(2);
    EXPECT_TRUE(Manager()->Mute_all_sounds);
    EXPECT_EQ(AudioListener::volume(), 0);
}

TEST_F(Options_panel, ClosingAppliesTheControlsAtOnce)
{
    Load();
    auto* counter = FindObjectOfType<Fps_count>();
    ASSERT_NE(counter, nullptr);
    EXPECT_FALSE(counter->enabled());
    Click("Main_menu_button");
    Toggle("Use_tilt_controls", true);
    Toggle("Digital_throttle_controls", false);
    Toggle("Manual_gears", true);
    Toggle("Show_fps_counter", true);
    // The toggles above have moved, yet the race controls must keep their old state until the
    // panel closes.
    EXPECT_TRUE(buttons->Digital_throttle_brake_enabled) << "nothing changes before closing";
    Click("Exit_from_menu");
    EXPECT_TRUE(FindObjectOfType<Turning_slider_script>()->Enable_tilt_controls);
    EXPECT_FALSE(buttons->Digital_throttle_brake_enabled);
    EXPECT_TRUE(throttle->interactable);
    EXPECT_TRUE(buttons->Gear_up_button->activeSelf());
    EXPECT_TRUE(counter->enabled());
}

TEST_F(Options_panel, LeavingTheRaceGoesBackWhereItCameFrom)
{
    Load();
    // The leave button takes its target from this name, so it is set before the click.
    Manager()->Last_scene_name = "Main_menu";
    Click("Main_menu_button");
    Click("Exit_from_race");
    EXPECT_EQ(Manager()->Scene_name_to_loader, "Main_menu");
    // Opening the panel had set the time scale to 0; leaving must put it back to 1 as closing
    // does.
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_TRUE(Run_until_scene("Main_menu"));
}
