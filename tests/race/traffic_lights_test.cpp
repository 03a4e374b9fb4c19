/*
 * Checks the start lights on their two clocks. Offline, the sequence runs on frame time from the
 * bike's creation, and green releases the bike and its timer. Online, the phases follow a start
 * time on the shared network clock, in a scene that holds only the gantry. Both sets of tests step
 * the engine to just before and just after a change and read the lamps back as a short word, so
 * one comparison covers all four.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "scenes/Race_scene.h"
#include "sdk/multiplayer/RealtimeClient.h"
#include "support/Race_track.h"

using namespace kv;

namespace {

// Which lamps are shown, and lit, as one word: "R", "Y1", "Y1Y2", "G" or "" for none lit.
std::string Lit(const Traffic_lights& t)
{
    std::string out;
    // The fixed order of this list sets the order of the names, so two lit yellows read Y1Y2
    // whichever came on first.
    const std::pair<GameObject*, const char*> lamps[] = {{t.Red, "R"}, {t.Yellow_1, "Y1"}, {t.Yellow_2, "Y2"}, {t.Green, "G"}};
    for (auto [lamp, name] : lamps) {
        auto* r = lamp->GetComponent<MeshRenderer>();
        // A lamp can be off in several ways: hidden, black, fully transparent or this exact dark
        // grey. Any other colour on its first material counts as lit, so a change to the unlit
        // grey must be made here too.
        if (lamp->activeSelf() && r->materialFor(0)->color != Color::black() && r->materialFor(0)->color.a > 0 &&
            r->materialFor(0)->color != Color{0.12f, 0.12f, 0.12f})
            out += name;
    }
    return out;
}

struct Beep { std::string clip; float volume; };
std::vector<Beep> Beeps()
{
    std::vector<Beep> out;
    // The engine's list holds the sounds of other objects as well, so only those played by the
    // lights are kept, in the order they were played.
    for (auto& shot : AudioSystem::Get().oneShots)
        if (shot.object == "Traffic_lights") out.push_back({shot.clip, shot.volume});
    return out;
}

class Start_lights : public Race_track {};

// A gantry of its own in an otherwise empty scene, for the online clock.
class Online_lights : public Game_fixture {
protected:
    Traffic_lights* lights = nullptr;
    double S = 0;
    void SetUp() override
    {
        Game_fixture::SetUp();
        SceneManager::RegisterScene("Empty", [] { Wire_traffic_lights(Build_simple_gantry(nullptr)); });
        Engine::Get().LoadSceneNow("Empty");
        Frames(1);
        lights = FindObjectOfType<Traffic_lights>();
        // Read right before the countdown starts, with no frame between, so the phase times below
        // can be given as seconds after S.
        S = sdk::RealtimeClient::Time();
        lights->Start_network_countdown(S);
    }
    // Runs one frame that ends `at` seconds after the start time on the shared clock.
    void Frame_at(double at) { Engine::Get().Tick(static_cast<float>(S + at - sdk::RealtimeClient::Time())); }
};

}  // namespace

TEST_F(Start_lights, RedThenYellowsThenGreenReleasingTheBikeExactlyAtGreen)
{
    Load();
    // The bike's creation started the lights in the scene's first frame.
    ASSERT_TRUE(lights->Sequence_started);
    // Each change, at 3, 4.5 and 6 s, is bracketed by 0.05 s on either side. The times count from
    // the load, so the loop runs only the difference to the previous step.
    struct Step { float at; const char* lit; bool released; } steps[] = {
        {2.95f, "R", false}, {3.05f, "Y1", false}, {4.45f, "Y1", false}, {4.55f, "Y1Y2", false},
        {5.95f, "Y1Y2", false}, {6.05f, "G", true},
    };
    float now = 0;
    for (auto s : steps) {
        SCOPED_TRACE(s.at);
        Seconds(s.at - now);
        now = s.at;
        EXPECT_EQ(Lit(*lights), s.lit);
        EXPECT_EQ(drive->Moving_enabled, s.released);
        EXPECT_EQ(drive->Timer_enabled, s.released);
    }
    EXPECT_LT(drive->Clock, 0.1f);
    EXPECT_FALSE(lights->Sequence_started);
    EXPECT_EQ(lights->light_delay, 4);
    EXPECT_FALSE(lights->Red->activeSelf());
    EXPECT_FALSE(lights->Yellow_1->activeSelf());
    EXPECT_TRUE(lights->Green->activeSelf());

    auto beeps = Beeps();
    ASSERT_EQ(beeps.size(), 3u);  // none at red
    EXPECT_EQ(beeps[0].clip, "Start_beep");
    EXPECT_FLOAT_EQ(beeps[0].volume, 0.3f);
    EXPECT_EQ(beeps[1].clip, "Start_beep");
    EXPECT_FLOAT_EQ(beeps[1].volume, 0.3f);
    EXPECT_EQ(beeps[2].clip, "Go_beep");
    EXPECT_FLOAT_EQ(beeps[2].volume, 0.7f);
}

TEST_F(Start_lights, GreenComesOnTheFrameSixSecondsAreReached)
{
    Load();
    // Frames of exactly 0.02 s: green and the release land on the frame that reaches 6 s.
    float elapsed = 1.0f / 60;  // the first frame
    // The limit of 7 s ends the loop if the release never comes. From 1/60 s, 299 frames reach
    // 5.997 and the 300th reaches 6.017, within the one frame allowed below.
    while (!drive->Moving_enabled && elapsed < 7) {
        Engine::Get().Tick(0.02f);
        elapsed += 0.02f;
    }
    EXPECT_NEAR(elapsed, 6.0f, 0.021f);
    EXPECT_EQ(Lit(*lights), "G");
}

TEST_F(Start_lights, ASecondStartDuringTheSequenceIsIgnored)
{
    Load();
    Seconds(1);
    lights->Start_countdown();
    // Now at 5.8 s, and at 6.1 after the next wait. A restarted sequence would turn green only at
    // 7 s, and the last wait runs past that to catch its extra beeps.
    Seconds(4.8f);
    EXPECT_FALSE(drive->Moving_enabled);
    Seconds(0.3f);
    EXPECT_TRUE(drive->Moving_enabled) << "green still six seconds after the first call";
    Seconds(2);
    EXPECT_EQ(Beeps().size(), 3u);
}

TEST_F(Online_lights, PhasesFollowTheSharedClockAndGreenSetsTheOffset)
{
    // Phase 0 stands both before red and after green, so the lamps are needed to tell the two
    // apart.
    struct Step { double at; int phase; const char* lit; } steps[] = {
        {3.9, 0, ""}, {4.05, 1, "R"}, {5.9, 1, "R"}, {6.05, 2, "Y1"}, {8.05, 3, "Y1Y2"}, {9.95, 3, "Y1Y2"}, {10.05, 0, "G"},
    };
    for (auto s : steps) {
        SCOPED_TRACE(s.at);
        Frame_at(s.at);
        EXPECT_EQ(lights->Traffic_ligths_network_phase, s.phase);
        EXPECT_EQ(Lit(*lights), s.lit);
    }
    EXPECT_FALSE(lights->Network_countdown_started);
    // The offset is the planned moment of green, not the time of the frame that showed it, 10.05
    // here, so frame length does not shift the race timer.
    EXPECT_DOUBLE_EQ(lights->Timer_offset, S + 10);
    EXPECT_EQ(lights->light_delay, 4);
}

TEST_F(Online_lights, AfterAStallTheOverduePhasesComeOnConsecutiveFrames)
{
    Frame_at(3);
    EXPECT_EQ(Lit(*lights), "");
    // All four changes are overdue in this one frame, but a frame moves on by a single phase, so
    // green needs three more. The offset still has to be S + 10.
    Frame_at(12);
    std::vector<std::string> seen = {Lit(*lights)};
    for (int i = 0; i < 3; ++i) {
        Frame_at(12 + 0.01 * (i + 1));
        seen.push_back(Lit(*lights));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"R", "Y1", "Y1Y2", "G"}));
    EXPECT_DOUBLE_EQ(lights->Timer_offset, S + 10);
}

TEST_F(Online_lights, ACountdownWithoutABikeSaysSoAndReleasesNothing)
{
    bool logged = false;
    // Searched before the test runs a frame of its own, so the message must already have been
    // logged during set-up.
    for (auto& line : Log::Lines()) logged |= line.find("no bike") != std::string::npos;
    EXPECT_TRUE(logged);
    Frame_at(10.5);
    for (int i = 0; i < 4; ++i) Frames(1);
    EXPECT_EQ(Lit(*lights), "G");  // the lamps still run
    EXPECT_EQ(lights->accelearation, nullptr);
}
