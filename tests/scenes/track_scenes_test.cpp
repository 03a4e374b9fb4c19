// Every circuit and the free-ride map, built from their files as the game builds them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/LodGroup.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "race/Track_layout.h"
#include "scenes/Track_builder.h"
#include "scenes/track/Centre_line.h"
#include "scenes/track/Track_data.h"
#include "scenes/track/Track_shape.h"
#include "support/Game_fixture.h"

using namespace kv;

namespace {

// What each track file must say, kept here by hand so that an accidental edit to a file is
// noticed.
struct Track_case {
    const char* scene;
    const char* name;
    int difficulty;
    // False for the free-ride map, which must then have neither checkpoints nor a finish line.
    bool laps;
};
const Track_case All_tracks[] = {
    {"Track_1", "Playa Del Ingles", 3, true}, {"Track_2", "Rovaniemi", 3, true}, {"Track_3", "Suburb", 5, true},
    {"Track_4", "Portree", 2, true},          {"Track_5", "Grasfield", 1, true}, {"Open_map_2", "Free ride", 1, false},
};

// What the track has under a point; the race's bike standing at the start is not the track.
std::vector<RaycastHit> Down(Vector3 above)
{
    // The ray starts 4 m above the point and is 30 m long, so it reaches 26 m below it. Triggers
    // are ignored, or the checkpoint boxes would be hit before the road.
    auto hits = Physics::RaycastAll(above + Vector3{0, 4, 0}, Vector3::down(), 30, QueryTriggerInteraction::Ignore);
    // The tag is read from the root object, so colliders on any part of the bike are dropped, not
    // just those on its top object.
    std::erase_if(hits, [](const RaycastHit& h) { return h.collider->transform()->root()->gameObject()->tag == "Bike"; });
    return hits;
}

bool Has_tag(const std::vector<RaycastHit>& hits, std::initializer_list<const char*> tags)
{
    // One match is enough, whatever lies above it; with no hits at all the answer is false.
    for (const RaycastHit& h : hits)
        for (const char* t : tags)
            if (h.collider->tag() == t) return true;
    return false;
}

class Track_scenes : public Game_fixture {
protected:
    Track_layout* Load(const std::string& scene)
    {
        // Empties the log first, so the search below sees only refusals from this load.
        Log::Clear();
        Engine::Get().LoadSceneNow(scene);
        Frames(1);
        // Brings the physics up to date with where the objects now stand, since the tests cast
        // rays straight after loading.
        Physics::SyncTransforms();
        // A refusal fails the test but does not stop it. The layout returned may then be null,
        // which is why each caller asserts on it before use.
        for (const std::string& line : Log::Lines()) EXPECT_EQ(line.find("Track refused"), std::string::npos) << line;
        return FindObjectOfType<Track_layout>();
    }

    // Index of the centre point nearest to a position.
    static size_t Nearest(const Track_layout& layout, Vector3 p, float* distance = nullptr)
    {
        size_t best = 0;
        // Larger than any real distance, so the first point always replaces it. A layout without
        // points would give index 0 and this distance.
        float best_d = 1e9f;
        for (size_t i = 0; i < layout.Centre_points.size(); ++i) {
            Vector3 d = layout.Centre_points[i] - p;
            // Height is left out, so a sign or post standing above or below the road is still
            // measured by how far to the side it is.
            float h = std::sqrt(d.x * d.x + d.z * d.z);
            // Strictly less, so of two points equally near the earlier one wins.
            if (h < best_d) best_d = h, best = i;
        }
        if (distance) *distance = best_d;
        return best;
    }
};

}  // namespace

TEST_F(Track_scenes, DataMatchesTheTrackTableAndLapsAreRideable)
{
    for (const Track_case& c : All_tracks) {
        SCOPED_TRACE(c.scene);
        Track_load_result loaded = Load_track_file(Track_file(c.scene));
        ASSERT_TRUE(loaded.track) << loaded.error;
        const Track_data& t = *loaded.track;
        EXPECT_EQ(t.name, c.name);
        EXPECT_EQ(t.difficulty, c.difficulty);
        EXPECT_EQ(t.laps, c.laps);

        Centre_line line = Centre_line::Sample(t.centre_line, true);
        float tightest = 1e9f, steepest = 0;
        for (const Line_sample& s : line.samples()) {
            // The radius of a bend is one over its curvature. Anything flatter than 1e-4, a radius
            // above 10 km, counts as straight, which also avoids dividing by zero.
            if (std::fabs(s.curvature) > 1e-4f) tightest = std::min(tightest, 1.0f / std::fabs(s.curvature));
            // Uphill and downhill count alike, so a steep descent is caught as well.
            steepest = std::max(steepest, std::fabs(s.grade));
        }
        std::printf("%-10s %-17s difficulty %d  lap %6.0f m  width %4.1f m  tightest bend %5.1f m  steepest %4.1f%%\n",
                    c.scene, t.name.c_str(), t.difficulty, line.length(), t.road_width, tightest, steepest * 100);
        // Only the suburb's street corners may be tighter than a fast sweeper.
        if (std::string(c.scene) != "Track_3") {
            EXPECT_GE(tightest, 25.0f);
        }
        // A grade is rise over distance, so this allows 12 m of height in 100 m of road.
        EXPECT_LE(steepest, 0.12f);
    }
    // Three laps under 30.3 s must be possible at about 180 km/h and hard below it.
    Centre_line rovaniemi = Centre_line::Sample(Load_track_file(Track_file("Track_2")).track->centre_line, true);
    // The lower bound keeps the target hard: three laps of more than 400 m in 30.3 s need an
    // average above 142 km/h.
    EXPECT_GT(rovaniemi.length(), 400.0f);
    // 180 km/h is 50 m/s, which covers 1515 m in 30.3 s, so one lap must be shorter than 505 m.
    EXPECT_LT(rovaniemi.length() * 3 / 50.0f, 30.3f);
}

TEST_F(Track_scenes, RoadIsContinuousWithLandBesideIt)
{
    for (const Track_case& c : All_tracks) {
        SCOPED_TRACE(c.scene);
        Track_layout* layout = Load(c.scene);
        ASSERT_NE(layout, nullptr);
        Track_data t = *Load_track_file(Track_file(c.scene)).track;
        // Half the road with its verge, measured from the centre line; the checks below step a
        // little inside and outside this edge.
        const float outer = Road_half_extent(t.road_width, t.verge);
        // Faults are counted over the whole lap and checked once at the end, so a broken road
        // gives one number instead of a failure at every point.
        int gaps = 0, terrain_through = 0, no_land = 0, ramps = 0;
        float previous = layout->Centre_points.front().y;
        for (size_t i = 0; i < layout->Centre_points.size(); ++i) {
            Vector3 p = layout->Centre_points[i];
            // Up crossed with the heading points to the right: heading along +Z gives +X. On a
            // slope the product is shorter than 1, so it is normalised to keep the sideways
            // offsets in metres.
            Vector3 right = Vector3::Cross(Vector3::up(), layout->Headings[i]).normalized();
            // Centre and just inside both verges: the road is the first thing under the bike.
            for (float x : {0.0f, -(outer - 0.3f), outer - 0.3f}) {
                auto hits = Down(p + right * x);
                // No hit at all is a hole in the road; a first hit that is not road means
                // something else, such as the land, lies on top of it.
                if (hits.empty()) ++gaps;
                else if (hits.front().collider->tag() != "Road") ++terrain_through;
            }
            auto centre = Down(p);
            // Ramps rise above the road and drop off on purpose.
            bool ramp = !centre.empty() && centre.front().collider->gameObject()->name.rfind("Ramp_", 0) == 0;
            if (ramp) ++ramps;
            // Holes are already counted above, and a ramp's surface is meant to differ from the
            // line's height, so both are left out of the height checks.
            if (!centre.empty() && !ramp) {
                EXPECT_NEAR(centre.front().point.y, p.y, 0.1f) << "at point " << i;
                EXPECT_LT(std::fabs(centre.front().point.y - previous), 0.35f) << "step at point " << i;
                // Kept unchanged across ramps and holes, so the first plain point after one is
                // compared with the last plain point before it.
                previous = centre.front().point.y;
            }
            // Looks 3 m beyond the verge on both sides. An obstacle there is accepted as well as
            // land, since something may stand on that spot.
            for (float side : {-1.0f, 1.0f})
                if (!Has_tag(Down(p + right * (side * (outer + 3))), {"Terrain", "Obstacle"})) ++no_land;
        }
        EXPECT_EQ(gaps, 0);
        EXPECT_EQ(terrain_through, 0);
        EXPECT_EQ(no_land, 0);
        // Works both ways: ramps in the file must be met on the centre line, and a track without
        // them must not show any.
        EXPECT_EQ(ramps > 0, !t.ramps.empty());
    }
}

TEST_F(Track_scenes, CheckpointsFollowTheTrackAndTurnTheRiderAlongIt)
{
    for (const Track_case& c : All_tracks) {
        SCOPED_TRACE(c.scene);
        Track_layout* layout = Load(c.scene);
        ASSERT_NE(layout, nullptr);
        auto checkpoints = GameObject::FindGameObjectsWithTag("Chackpoint");
        GameObject* finish = GameObject::FindWithTag("Lap_finish_line");
        // The free-ride map must have no trace of a lap, and the rest of the test does not apply
        // to it.
        if (!c.laps) {
            EXPECT_TRUE(checkpoints.empty());
            EXPECT_EQ(finish, nullptr);
            continue;
        }
        ASSERT_GE(checkpoints.size(), 3u);
        ASSERT_NE(finish, nullptr);
        EXPECT_EQ(finish->name, "Lap_finish_line");
        // The layout starts at the finish line.
        float off = 0;
        // Nearest also writes the distance into off, which the next line checks.
        EXPECT_EQ(Nearest(*layout, finish->transform()->position(), &off), 0u);
        EXPECT_LT(off, 1.5f);

        // Starting at 0 with a strict comparison below means that even the first checkpoint must
        // lie past the finish line's own point.
        size_t last = 0;
        for (size_t k = 0; k < checkpoints.size(); ++k) {
            // Looked up by number and not taken from the tagged list, so the names must run from 1
            // without a gap and follow the order of the lap.
            GameObject* cp = GameObject::Find("Checkpoint_" + std::to_string(k + 1));
            ASSERT_NE(cp, nullptr);
            EXPECT_EQ(cp->tag, "Chackpoint");
            size_t at = Nearest(*layout, cp->transform()->position(), &off);
            // A spot on the line can be at most half a spacing from the nearest centre point; the
            // 0.2 m allows for rounding and for bends.
            EXPECT_LT(off, layout->Point_spacing / 2 + 0.2f) << cp->name << " is not on the centre line";
            EXPECT_GT(at, last) << cp->name << " is out of order";
            last = at;
            // The continue point turns the bike to the checkpoint's yaw + 270: along the road.
            Vector3 e = cp->transform()->eulerAngles();
            // For a road running along +Z the checkpoint's yaw is 90, and 90 + 270 is a full turn,
            // which faces +Z again. At yaw 90 the checkpoint's own forward is +X, across the road,
            // as checked further down.
            Vector3 heading = Quaternion::Euler(e.x, e.y + 270, e.z) * Vector3::forward();
            // A dot product above 0.99 keeps the two directions within about 8 degrees.
            EXPECT_GT(Vector3::Dot(heading, layout->Headings[at]), 0.99f) << cp->name;
            auto* box = cp->GetComponent<BoxCollider>();
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->isTrigger());
            // Its +Z crosses the road, and the box spans the road across it.
            EXPECT_LT(std::fabs(Vector3::Dot(cp->transform()->forward(), layout->Headings[at])), 0.05f);
            EXPECT_GT(box->size().z, layout->Road_width + 2);
            // A bike standing anywhere across the road is inside the box.
            Vector3 local{0, 1, layout->Road_width / 2};
            // Measured in the box's own space, where Z runs across the road: a point 1 m up at the
            // road's edge must be no farther from the box's centre than half its size.
            EXPECT_LE(std::fabs(local.z - box->center().z), box->size().z / 2);
            EXPECT_LE(std::fabs(local.y - box->center().y), box->size().y / 2);
        }
        // No checkpoint on top of the finish line, and none left out at the end of the lap.
        float gap_at_end = layout->Lap_length - static_cast<float>(last) * layout->Point_spacing;
        // The distance from the last checkpoint to the line. On a lap of 500 m, a last checkpoint
        // at 400 m leaves 100 m, which lies between 15 m and 250 m and passes.
        EXPECT_GT(gap_at_end, 15.0f);
        EXPECT_LT(gap_at_end, layout->Lap_length / 2);
    }
}

TEST_F(Track_scenes, SpawnPointGantryAndCameraAtTheStart)
{
    for (const Track_case& c : All_tracks) {
        SCOPED_TRACE(c.scene);
        Track_layout* layout = Load(c.scene);
        ASSERT_NE(layout, nullptr);
        GameObject* spawn = GameObject::FindWithTag("Spawn_point");
        ASSERT_NE(spawn, nullptr);
        Vector3 at = spawn->transform()->position();
        auto hits = Down(at);
        // Must stop the test when nothing is below, because the next lines read the first hit.
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits.front().collider->tag(), "Road");
        EXPECT_NEAR(hits.front().point.y, at.y, 0.1f);
        float off = 0;
        size_t i = Nearest(*layout, at, &off);
        EXPECT_LT(off, 1.5f);
        // Behind the line: near the end of the lap as the layout counts it from the line.
        EXPECT_GT(i, layout->Centre_points.size() * 3 / 4);
        EXPECT_GT(Vector3::Dot(spawn->transform()->forward(), layout->Headings[i]), 0.99f);
        // The free-ride map has no finish line, so this part is skipped there. Projecting on the
        // heading measures the distance along the road, so the line must be over 3 m ahead and not
        // just 3 m away.
        if (GameObject* finish = GameObject::FindWithTag("Lap_finish_line")) {
            EXPECT_GT(Vector3::Dot(finish->transform()->position() - at, layout->Headings[i]), 3.0f);
        }

        GameObject* camera = GameObject::Find("Main Camera");
        ASSERT_NE(camera, nullptr);
        ASSERT_NE(camera->GetComponent<Camera>(), nullptr);
        // Allows about 25 degrees between the two, so the camera may tilt down at the bike but
        // must look the way it will ride.
        EXPECT_GT(Vector3::Dot(camera->transform()->forward(), spawn->transform()->forward()), 0.9f);
        EXPECT_GT(camera->transform()->position().y, at.y + 1);

        // The gantry's lamps are separate objects whose materials can be recoloured one by one.
        GameObject* gantry = GameObject::Find("Traffic_lights");
        ASSERT_NE(gantry, nullptr);
        // A set of pointers, so lamps that share one material collapse into one entry. Four
        // entries at the end prove that recolouring one lamp leaves the others as they were.
        std::set<Material*> materials;
        for (const char* lamp : {"Red", "Yellow_1", "Yellow_2", "Green"}) {
            Transform* t = gantry->transform()->Find(lamp);
            ASSERT_NE(t, nullptr) << lamp;
            auto* r = t->gameObject()->GetComponent<MeshRenderer>();
            ASSERT_NE(r, nullptr) << lamp;
            materials.insert(r->sharedMaterial().get());
        }
        EXPECT_EQ(materials.size(), 4u);
        // Its posts stand beside the road, not on it.
        for (const char* post : {"Gantry_post_left", "Gantry_post_right"}) {
            Transform* t = gantry->transform()->Find(post);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->gameObject()->tag, "Obstacle");
            Nearest(*layout, t->position(), &off);
            // Counted from the centre line, so each post must stand more than half a metre outside
            // the road's edge.
            EXPECT_GT(off, layout->Road_width / 2 + 0.5f);
        }
    }
}

TEST_F(Track_scenes, TurnSignsStandBesideTheRoadBeforeBends)
{
    for (const Track_case& c : All_tracks) {
        SCOPED_TRACE(c.scene);
        Track_layout* layout = Load(c.scene);
        ASSERT_NE(layout, nullptr);
        int signs = 0;
        for (GameObject* sign : GameObject::FindGameObjectsWithTag("Obstacle")) {
            // Signs share the obstacle tag with other things beside the road, so the name picks
            // them out.
            if (sign->name != "Turn_sign") continue;
            ++signs;
            bool right = sign->transform()->Find("Chevron_right") != nullptr;
            bool left = sign->transform()->Find("Chevron_left") != nullptr;
            // Exactly one of the two chevrons must be there; a sign with both or with neither
            // fails.
            EXPECT_NE(left, right);
            float off = 0;
            size_t i = Nearest(*layout, sign->transform()->position(), &off);
            EXPECT_GT(off, layout->Road_width / 2 + 1);
            // The road turns the chevron's way within the next 60 m.
            size_t n = layout->Centre_points.size(), ahead = (i + static_cast<size_t>(60 / layout->Point_spacing)) % n;
            // The height part of the product is positive for a right turn: heading +Z and then +X
            // gives +1. The index ahead wraps round, so a sign near the end of the lap is checked
            // against the start of the next.
            float turn = Vector3::Cross(layout->Headings[i], layout->Headings[ahead]).y;
            // The sign is flipped for a left chevron, so both kinds must exceed 0.1, a change of
            // direction of about 6 degrees.
            EXPECT_GT(right ? turn : -turn, 0.1f) << "sign at point " << i;
        }
        std::printf("%-10s %d turn signs\n", c.scene, signs);
        // This holds for the free-ride map as well.
        EXPECT_GT(signs, 0);
    }
}

TEST_F(Track_scenes, LandTilesCoverTheLandAndTheirCoarseCopiesStayUnderTheRoad)
{
    for (const Track_case& c : All_tracks) {
        SCOPED_TRACE(c.scene);
        Track_layout* layout = Load(c.scene);
        ASSERT_NE(layout, nullptr);
        auto groups = FindObjectsOfType<LodGroup>();
        ASSERT_FALSE(groups.empty());
        // The highest land under a point of the road, per level of every tile there.
        auto land_under = [](const Mesh& m, float x, float z) {
            // Stays at this value when no triangle covers the point, which later compares as far
            // below the road.
            float top = -1e9f;
            for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
                Vector3 a = m.vertices[m.triangles[t]], b = m.vertices[m.triangles[t + 1]], d = m.vertices[m.triangles[t + 2]];
                // Twice the triangle's area seen from above, with its sign. It is the divisor for
                // the weights below, so a triangle standing on edge, where it is nearly zero, must
                // be skipped first.
                float det = (b.z - d.z) * (a.x - d.x) + (d.x - b.x) * (a.z - d.z);
                if (std::fabs(det) < 1e-6f) continue;  // the skirts stand on edge
                float u = ((b.z - d.z) * (x - d.x) + (d.x - b.x) * (z - d.z)) / det;
                float v = ((d.z - a.z) * (x - d.x) + (a.x - d.x) * (z - d.z)) / det;
                // The small tolerance keeps a point lying exactly on an edge shared by two
                // triangles from being missed by both through rounding.
                if (u < -1e-4f || v < -1e-4f || u + v > 1 + 1e-4f) continue;
                // The three weights add up to 1, so this is the height of the triangle's plane at
                // x, z. At corner a, for example, u is 1 and the result is a's own height.
                top = std::max(top, u * a.y + v * b.y + (1 - u - v) * d.y);
            }
            return top;
        };
        // Triangles that lie on the ground rather than stand on edge in a skirt.
        auto lying = [](const Mesh& m) {
            int n = 0;
            for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
                Vector3 a = m.vertices[m.triangles[t]], b = m.vertices[m.triangles[t + 1]], d = m.vertices[m.triangles[t + 2]];
                // The upward part of the cross product is twice the area seen from above, and
                // taking its size makes the winding irrelevant.
                if (std::fabs(Vector3::Cross(b - a, d - a).y) > 1e-4f) ++n;
            }
            return n;
        };
        int fine_triangles = 0;
        for (LodGroup* g : groups) {
            ASSERT_EQ(g->levels.size(), 4u);
            const Bounds fine = g->levels[0].renderers[0]->mesh->bounds();
            fine_triangles += lying(*g->levels[0].renderers[0]->mesh);
            for (size_t i = 1; i < g->levels.size(); ++i) {
                const Mesh& m = *g->levels[i].renderers[0]->mesh;
                // Each level must be coarser than the one before it and reach farther, since both
                // comparisons are with the previous level and not with the finest.
                EXPECT_LT(m.triangleCount(), g->levels[i - 1].renderers[0]->mesh->triangleCount());
                EXPECT_GT(g->levels[i].maxDistance, g->levels[i - 1].maxDistance);
                // The same ground, not a smaller patch of it.
                EXPECT_FLOAT_EQ(m.bounds().min.x, fine.min.x);
                EXPECT_FLOAT_EQ(m.bounds().max.z, fine.max.z);
            }
        }
        // The fine tiles together are the land the bike lands on.
        auto* terrain = GameObject::Find("Terrain");
        ASSERT_NE(terrain, nullptr);
        auto* land = terrain->GetComponent<TerrainCollider>();
        ASSERT_NE(land, nullptr);
        // A grid of 3 by 3 heights has 2 by 2 cells of two triangles each, so 8 in all. An equal
        // count shows that no tile is missing and that the skirts were left out.
        EXPECT_EQ(fine_triangles, 2 * (land->columns() - 1) * (land->rows() - 1));

        int through = 0;
        // Takes every fourth centre point, because each one is tested against all the triangles of
        // its tile at every level.
        for (size_t p = 0; p < layout->Centre_points.size(); p += 4) {
            Vector3 at = layout->Centre_points[p];
            for (LodGroup* g : groups) {
                const Bounds b = g->levels[0].renderers[0]->mesh->bounds();
                // Only tiles whose area holds the point are searched; a point exactly on a border
                // is tested in both neighbours.
                if (at.x < b.min.x || at.x > b.max.x || at.z < b.min.z || at.z > b.max.z) continue;
                // Every level is tested, not only the fine one, because a coarse copy cuts across
                // dips and could rise through the road. The land has to stay at least 5 cm below
                // the centre line.
                for (const auto& level : g->levels)
                    if (land_under(*level.renderers[0]->mesh, at.x, at.z) > at.y - 0.05f) ++through;
            }
        }
        EXPECT_EQ(through, 0);
    }
}
