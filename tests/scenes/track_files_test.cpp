// Bad track files are refused with the file and the field named; a refused track scene
// still has a camera and says what is wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "scenes/track/Track_data.h"
#include "support/Capped_child.h"
#include "support/Game_fixture.h"

using nlohmann::json;

namespace {

// A small valid track: a ring of radius 80 through eight points.
json Valid_track()
{
    // This is the base that the refusal tests in both tables start from. It has to be valid in
    // every field, because a second fault could be the one reported instead of the one a case
    // plants.
    json points = json::array();
    for (int i = 0; i < 8; ++i) {
        // The angle stops one step short of the full turn, so the first point is not repeated at
        // the end of the list. Neighbouring points lie about 61 m apart (160 * sin 22.5°), which
        // is why raising a single point by 30 m gives a slope of nearly one in two.
        float a = 6.2831853f * static_cast<float>(i) / 8;
        // Sine goes first, so point 0 is at x 0, z 80 and point 2 at x 80, z 0. The lake case puts
        // its centre on point 0 to be sure of touching the road.
        points.push_back({80 * std::sin(a), 80 * std::cos(a), 0});
    }
    json sky = {{"top", {80, 120, 200}}, {"horizon", {200, 210, 230}}, {"ground", {100, 110, 90}}};
    // Double braces around a single pair matter: {{"width", 11}} becomes an object, while
    // {"width", 11} alone would become a two-element array.
    return {
        {"name", "Ring"},
        {"difficulty", 2},
        {"centre_line", points},
        {"road", {{"width", 11}}},
        {"start", {{"spawn_behind", 10}}},
        {"checkpoints", {{"every", 100}}},
        {"terrain", {{"ground", {90, 140, 60}}, {"asphalt", {60, 60, 60}}}},
        {"sky", {{"day", sky}, {"night", sky}}},
    };
}

// Builds a centre_line array from triples in the file's own order of x, z, elevation, so the third
// number is the height and not the second.
json Points(std::initializer_list<std::array<float, 3>> list)
{
    json out = json::array();
    for (auto p : list) out.push_back({p[0], p[1], p[2]});
    return out;
}

}  // namespace

TEST(Track_files, ValidTrackIsAccepted)
{
    // The text is parsed from memory; the name passed beside it is what refusals start with, as
    // the "bad.json" cases show.
    Track_load_result r = Parse_track_json(Valid_track().dump(), "ring.json");
    // This has to stop the test on failure, since the lines below read through r.track.
    ASSERT_TRUE(r.track) << r.error;
    EXPECT_EQ(r.track->name, "Ring");
    // Points are written x, z, elevation.
    EXPECT_FLOAT_EQ(r.track->centre_line[2].x, 80);
    // The cosine of a quarter turn in float is not exactly zero. Times 80 it leaves a few
    // millionths of a metre, so this needs a tolerance.
    EXPECT_NEAR(r.track->centre_line[2].z, 0, 1e-4f);
}

TEST(Track_files, BadDataIsRefusedNamingFileAndField)
{
    // Each row plants one fault in a copy of the valid track and gives the start of the refusal it
    // must cause.
    struct Case {
        const char* what;
        // A null function marks the one case whose text is not JSON at all and so cannot be made
        // by editing a json value.
        std::function<void(json&)> spoil;
        // Compared as a prefix, so a row may stop before measured values or wording that the test
        // does not pin down.
        const char* message;
    } cases[] = {
        {"not JSON at all", nullptr, "bad.json: (file): not valid JSON"},
        {"no name", [](json& j) { j.erase("name"); }, "bad.json: name: missing"},
        {"difficulty as text", [](json& j) { j["difficulty"] = "3"; }, "bad.json: difficulty: expected a whole number, found a string"},
        {"difficulty off the scale", [](json& j) { j["difficulty"] = 6; }, "bad.json: difficulty: must be from 1 to 5"},
        {"three points", [](json& j) { j["centre_line"] = Points({{0, 0, 0}, {100, 0, 0}, {50, 80, 0}}); },
         "bad.json: centre_line: needs at least 4 points, has 3"},
        {"a point without elevation", [](json& j) { j["centre_line"][2] = {1, 2}; }, "bad.json: centre_line[2]: expected a point [x, z, y]"},
        {"a point of text", [](json& j) { j["centre_line"][5][0] = "x"; }, "bad.json: centre_line[5]: expected a number, found a string"},
        {"two points on one spot", [](json& j) { j["centre_line"][4] = j["centre_line"][3]; }, "bad.json: centre_line[4]: less than 2 m"},
        {"road missing", [](json& j) { j.erase("road"); }, "bad.json: road: missing"},
        {"road too wide", [](json& j) { j["road"]["width"] = 20; }, "bad.json: road.width: must be from 9 to 14, is 20"},
        {"road width as text", [](json& j) { j["road"]["width"] = "wide"; }, "bad.json: road.width: expected a number, found a string"},
        {"colour out of range", [](json& j) { j["terrain"]["ground"] = {300, 0, 0}; }, "bad.json: terrain.ground: must be from 0 to 255"},
        {"colour of two values", [](json& j) { j["terrain"]["asphalt"] = {1, 2}; }, "bad.json: terrain.asphalt: expected a colour [r, g, b]"},
        {"night sky missing", [](json& j) { j["sky"].erase("night"); }, "bad.json: sky.night: missing"},
        {"no checkpoints on a circuit", [](json& j) { j.erase("checkpoints"); }, "bad.json: checkpoints: missing"},
        {"checkpoint past the lap", [](json& j) { j["checkpoints"] = {{"at", {100, 5000}}}; }, "bad.json: checkpoints.at[1]: must lie between"},
        {"unknown scenery", [](json& j) { j["scenery"] = {{{"kind", "volcano"}}}; }, "bad.json: scenery[0].kind: unknown scenery kind \"volcano\""},
        {"unknown tree", [](json& j) { j["scenery"] = {{{"kind", "trees"}, {"type", "cactus"}, {"count", 3}}}; },
         "bad.json: scenery[0].type: must be \"palm\", \"pine\" or \"broadleaf\""},
        {"a lake on the road", [](json& j) { j["scenery"] = {{{"kind", "lake"}, {"centre", {0, 80}}, {"radius", 20}, {"level", 0}}}; },
         "bad.json: scenery[0].radius: the lake reaches the road"},
        {"a figure of eight",
         [](json& j) {
             // The fifth point returns to (2, 2), under 3 m from the first at (0, 0), so the two
             // loops cross near the origin. They are not neighbours in the list, so this is an
             // overlap and not the "less than 2 m" fault.
             j["centre_line"] = Points({{0, 0, 0}, {70, 60, 0}, {140, 0, 0}, {70, -60, 0}, {2, 2, 0}, {-70, 60, 0}, {-140, 0, 0}, {-70, -60, 0}});
         },
         "bad.json: centre_line: the road overlaps itself between point 0 and point 3 (at x 0, z 0)"},
        {"a pinched waist",
         [](json& j) {
             // The line never crosses itself here. Its two sides pass at z 5 and z -5, 10 m apart,
             // while the road is 11 m wide, so the edges overlap although the centre lines do not.
             j["centre_line"] = Points({{-160, 0, 0}, {-90, 70, 0}, {0, 5, 0}, {90, 70, 0}, {160, 0, 0}, {90, -70, 0}, {0, -5, 0}, {-90, -70, 0}});
         },
         // The first of the overlapping pairs along the line is the one named.
         "bad.json: centre_line: the road overlaps itself between point 1 and point 6 (at x -10, z 7)"},
        {"a hairpin tighter than the road",
         [](json& j) {
             // The line goes in and out of the bend at (57, 92) through points only 6 m apart,
             // which leaves a radius well under the road's half width of 5.5 m.
             j["centre_line"] = Points({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {60, 100, 0}, {57, 92, 0}, {54, 100, 0}, {0, 100, 0}});
         },
         "bad.json: centre_line: the bend after point"},
        {"a wall to climb", [](json& j) { j["centre_line"][3][2] = 30; }, "bad.json: centre_line: the slope after point"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for every case keeps one case's damage out of the next.
        json j = Valid_track();
        // An object cut off after its first key. It stays the input only when the case has no
        // spoil function; otherwise the dump below replaces it.
        std::string text = "{ \"name\": ";
        if (c.spoil) {
            c.spoil(j);
            text = j.dump();
        }
        Track_load_result r = Parse_track_json(text, "bad.json");
        EXPECT_FALSE(r.track);
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means "begins with" and anything else gives npos.
        EXPECT_EQ(r.error.rfind(c.message, 0), 0u) << r.error;
    }
}

TEST(Track_files, MissingFileIsRefused)
{
    Track_load_result r = Load_track_file("/nonexistent/Track_9.json");
    EXPECT_FALSE(r.track);
    // Compared whole, unlike the table cases: the path, "(file)" where a field name would stand,
    // then the system's reason.
    EXPECT_EQ(r.error, "/nonexistent/Track_9.json: (file): cannot be read: No such file or directory");
}

// GoogleTest does not let TEST and TEST_F share a suite name, so the tests that need the running
// game have their own fixture beside Track_files.
class Refused_track : public Game_fixture {};

TEST_F(Refused_track, SceneKeepsACameraAndShowsTheMessage)
{
    std::filesystem::path assets = Data_path("assets");
    // Opening an output stream does not create folders, so the tracks folder must exist before the
    // file is written.
    std::filesystem::create_directories(assets / "tracks");
    json j = Valid_track();
    j["road"]["width"] = 3;
    // The stream is a temporary that closes at the end of this statement, so the whole file is on
    // disk before the scene is loaded.
    std::ofstream(assets / "tracks" / "Track_3.json") << j.dump();
    // Must come before the load, so that Track_3 is read from the folder written above.
    kv::Application::SetAssetsPath(assets.string());

    kv::Engine::Get().LoadSceneNow("Track_3");
    Frames(2);
    std::string expected = (assets / "tracks" / "Track_3.json").string() + ": road.width: must be from 9 to 14";
    EXPECT_TRUE(kv::Log::Contains("Track refused: " + (assets / "tracks" / "Track_3.json").string() +
                                  ": road.width: must be from 9 to 14, is 3"));
    kv::GameObject* camera = kv::GameObject::Find("Main Camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_NE(camera->GetComponent<kv::Camera>(), nullptr);
    kv::GameObject* text = kv::GameObject::Find("Track_error_text");
    ASSERT_NE(text, nullptr);
    // The text on screen starts directly with the file's path; the "Track refused: " lead is
    // looked for only in the log.
    EXPECT_EQ(text->GetComponent<kv::Text>()->text.rfind(expected, 0), 0u);
    // With no object tagged as road, the refused track has not been left half built behind the
    // message.
    EXPECT_EQ(kv::GameObject::FindWithTag("Road"), nullptr);
}

namespace {

// A ring of `count` points and the given radius: within the world, but as many points and as
// long a line as asked.
json Ring(int count, float radius)
{
    // Neighbours are about 2 * pi * radius / count apart. Ring(900, 1800) has steps of 12.57 m,
    // and the 899 steps between its points make the 11297 m its case expects, without the step
    // that would close the ring. Ring(200, 1000) is 2000 m across, and a margin of 300 m on both
    // sides makes 2600 m.
    json points = json::array();
    for (int i = 0; i < count; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
        points.push_back({radius * std::sin(a), radius * std::cos(a), 0});
    }
    return points;
}

// Makes an array of n equal entries; n must not be negative, as it is cast to an unsigned size.
// Five entries of 5000 rocks reach 25000, so that case tests the total over all entries.
json Copies(const json& entry, int n) { return json(std::vector<json>(static_cast<size_t>(n), entry)); }

// JSON has no infinity, but a number too large for a double reads as one.
const char* const Infinity = "<infinity>";
// A json value holding infinity would be dumped as null, so the cases store a marker string
// instead and this swaps it for a bare number in the finished text.
std::string Text_of(const json& j)
{
    std::string text = j.dump();
    // The 12 is the marker's length with its quotes, which must go too or the number would stay a
    // string. Each pass removes one marker, so the loop ends.
    for (size_t at; (at = text.find("\"<infinity>\"")) != std::string::npos;) text.replace(at, 12, "1e400");
    return text;
}

// Each of these once hung the builder, exhausted memory or was raced at a silly value.
const struct Hostile {
    // The values sit just past different number types: 1e39 fits a double but not a float, 1e400
    // fits neither, and 4294967297 would become 1, an allowed difficulty, if cut to 32 bits.
    const char* what;
    // Every row must have one, because both loops over this table call it without a null check.
    std::function<void(json&)> spoil;
    // Holds no file name, since one test puts "bad.json: " before it and the other the full path
    // of the file on disk.
    const char* message;
} hostile_tracks[] = {
    {"a point past float range", [](json& j) { j["centre_line"][2][0] = 1e39; }, "centre_line[2]: must be a finite number"},
    {"a point at infinity", [](json& j) { j["centre_line"][2][1] = Infinity; }, "(file): not valid JSON"},
    {"a point far outside the world", [](json& j) { j["centre_line"][2][0] = 1e30; }, "centre_line[2]: must be from -2000 to 2000"},
    {"an elevation of a kilometre", [](json& j) { j["centre_line"][2][2] = 1000; }, "centre_line[2]: must be from -500 to 500"},
    {"a 20 km square", [](json& j) { j["centre_line"] = Points({{0, 0, 0}, {20000, 0, 0}, {20000, 20000, 0}, {0, 20000, 0}}); },
     "centre_line[1]: must be from -2000 to 2000"},
    {"100k centre-line points", [](json& j) { j["centre_line"] = Ring(100000, 1500); }, "centre_line: has 100000 points; at most 1000"},
    {"a line longer than 10 km", [](json& j) { j["centre_line"] = Ring(900, 1800); }, "centre_line: runs 11297 m through its points; at most 10000 m"},
    {"land wider than 2.5 km", [](json& j) { j["centre_line"] = Ring(200, 1000); j["terrain"]["margin"] = 300; },
     "terrain.margin: the land would be 2600 m by 2600 m"},
    {"difficulty past an int", [](json& j) { j["difficulty"] = 4294967297ull; }, "difficulty: must be from 1 to 5, is 4294967297"},
    {"a negative seed", [](json& j) { j["scenery"] = {{{"kind", "rocks"}, {"count", 3}, {"seed", -5}}}; },
     "scenery[0].seed: must be from 0 to 2147483647, is -5"},
    {"a seed past an int", [](json& j) { j["scenery"] = {{{"kind", "rocks"}, {"count", 3}, {"seed", 1e10}}}; },
     "scenery[0].seed: expected a whole number"},
    {"a finish at 1e30", [](json& j) { j["start"]["finish"] = 1e30; }, "start.finish: must be from -10000 to 10000"},
    {"a ramp at 1e30", [](json& j) { j["ramps"] = {{{"at", 1e30}}}; }, "ramps[0].at: must be from -10000 to 10000"},
    {"an obstacle at 1e30", [](json& j) { j["obstacles"] = {{{"kind", "tyres"}, {"at", 1e30}, {"offset", 0}}}; },
     "obstacles[0].at: must be from -10000 to 10000"},
    {"an obstacle off in the land", [](json& j) { j["obstacles"] = {{{"kind", "tyres"}, {"at", 10}, {"offset", 500}}}; },
     "obstacles[0].offset: must be from -100 to 100"},
    {"houses up to 1e30", [](json& j) { j["scenery"] = {{{"kind", "houses"}, {"from", 0}, {"to", 1e30}}}; },
     "scenery[0].to: must be from -10000 to 10000"},
    {"a lake at infinity", [](json& j) { j["scenery"] = {{{"kind", "lake"}, {"centre", {1e39, 0}}, {"radius", 20}, {"level", 0}}}; },
     "scenery[0].centre: must be a finite number"},
    {"200k scenery entries", [](json& j) { j["scenery"] = Copies({{"kind", "sea"}, {"level", 0}}, 200000); },
     "scenery: has 200000 entries; at most 64"},
    {"too many trees together", [](json& j) { j["scenery"] = Copies({{"kind", "rocks"}, {"count", 5000}}, 5); },
     "scenery: places about 25000 trees, rocks, houses and fence panels; at most 20000"},
    {"200k checkpoints", [](json& j) { j["checkpoints"] = {{"at", std::vector<float>(200000, 50.0f)}}; },
     "checkpoints.at: has 200000 distances; at most 500"},
    {"100k obstacles", [](json& j) { j["obstacles"] = Copies({{"kind", "cones"}, {"at", 10}, {"offset", 0}}, 100000); },
     "obstacles: has 100000 obstacles; at most 200"},
};

}  // namespace

TEST(Track_files, NumbersPastTheLimitsAreRefusedBeforeAnythingIsBuilt)
{
    for (const Hostile& c : hostile_tracks) {
        SCOPED_TRACE(c.what);
        json j = Valid_track();
        c.spoil(j);
        // Text_of and not dump, or the infinity case would reach the parser as an ordinary string.
        Track_load_result r = Parse_track_json(Text_of(j), "bad.json");
        EXPECT_FALSE(r.track);
        EXPECT_EQ(r.error.rfind(std::string("bad.json: ") + c.message, 0), 0u) << r.error;
    }
}

TEST_F(Refused_track, HostileFilesAreRefusedWithinMemoryAndTimeCaps)
{
    std::filesystem::path assets = Data_path("assets");
    std::filesystem::create_directories(assets / "tracks");
    kv::Application::SetAssetsPath(assets.string());
    const std::string file = (assets / "tracks" / "Track_3.json").string();
    for (const Hostile& c : hostile_tracks) {
        SCOPED_TRACE(c.what);
        json j = Valid_track();
        c.spoil(j);
        // Opening the file empties it, so each case replaces the one before under the same name.
        std::ofstream(file) << Text_of(j);
        // The same table again, this time through the whole scene load. The function answers 0
        // when the refusal was logged and 1 when it was not.
        Capped_result r = Run_capped([&] {
            kv::Engine::Get().LoadSceneNow("Track_3");
            Frames(1);
            const std::string refusal = "Track refused: " + file + ": " + c.message;
            // Matches only at the start of a line, so the file's path and the field must both be
            // right and the expected text cannot turn up by chance inside another message.
            for (const std::string& line : kv::Log::Lines())
                if (line.rfind(refusal, 0) == 0) return 0;
            return 1;
        });
        // The exit flag is checked as well as the code, so a run that ended in some way other than
        // exiting fails even if its code reads 0.
        EXPECT_TRUE(r.exited && r.code == 0) << r.describe();
    }
}
