#pragma once
// A track as its data file describes it, checked and ready to build. The file format is
// described in assets/tracks/README.md.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector.h"

struct Sky_colors {
    kv::Color top, horizon, ground;
};

struct Open_road {
    std::vector<kv::Vector3> points;  // x, elevation, z
    float width = 12;
};

struct Ramp_data {
    float at = 0;  // metres along the centre line from the finish line
    float length = 12, height = 1.5f;
};

struct Obstacle_data {
    std::string kind;  // "tyres", "barrier", "cones"
    float at = 0;      // metres along the centre line from the finish line
    float offset = 0;  // metres right of the centre line (negative: left)
    float length = 4;  // barriers: metres along the road
};

// One scenery entry; which fields matter depends on the kind.
struct Scenery_data {
    std::string kind;          // "trees", "rocks", "houses", "fence", "lake", "sea", "grandstand"
    std::string type;          // trees: "palm", "pine", "broadleaf"
    int count = 0;             // trees, rocks
    float near = 4, far = 60;  // trees, rocks: metres from the road's outer edge
    std::string side = "both"; // houses, fence, grandstand: "left", "right", "both"
    float offset = 3;          // houses, fence, grandstand: metres from the road's outer edge
    float spacing = 30;        // houses
    float from = 0, to = -1;   // houses, fence: stretch along the line; to < 0 means the whole lap
    float at = 0;              // grandstand: metres along the line
    kv::Vector2 centre;        // lake: x, z
    float radius = 0;          // lake
    float level = 0;           // sea, lake: surface height
    kv::Color color = kv::Color::white();
    bool has_color = false;
    bool snowy = false;        // trees: snow on the branches
    unsigned seed = 1;
};

struct Track_data {
    std::string file;  // where it was read from, for messages
    std::string name;
    int difficulty = 1;
    bool laps = true;

    std::vector<kv::Vector3> centre_line;  // closed loop in travel order: x, elevation, z
    float road_width = 12, verge = 1.5f, kerb_radius = 60;

    float finish = 0;         // metres along the line from its first control point
    float spawn_behind = 10;  // metres behind the finish line
    float gantry = 0;         // metres from the finish line (negative: before it)

    float checkpoint_every = 0;           // when > 0, one checkpoint every so many metres
    std::vector<float> checkpoint_at;     // otherwise these distances from the finish line

    // Terrain and road colours.
    kv::Color ground, ground_far, shoulder, verge_color, asphalt, line, kerb_a, kerb_b;
    float noise = 1, hills = 0, margin = 150, edge_height = -1;

    Sky_colors sky_day, sky_night;
    kv::Color fog_color;
    float fog_density = 0.004f;
    float sun_pitch = 45, sun_yaw = 30, sun_intensity = 1;
    kv::Color sun_color = kv::Color::white();
    float ambient = 1;

    float turn_sign_radius = 60, turn_sign_before = 25;

    std::vector<Open_road> roads;
    std::vector<Ramp_data> ramps;
    std::vector<Obstacle_data> obstacles;
    std::vector<Scenery_data> scenery;
};

struct Track_load_result {
    std::optional<Track_data> track;
    std::string error;  // "<file>: <field>: <what is wrong>" when refused
};

// Reads and checks a track file; a refused file names itself and the field at fault.
// Shape checks that need the sampled road (overlaps, bends, slopes) happen in Check_track_shape.
Track_load_result Load_track_file(const std::string& path);
Track_load_result Parse_track_json(const std::string& text, const std::string& file);
