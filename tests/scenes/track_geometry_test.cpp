// Every track builds the same geometry as the recorded one, bit for bit: the land's heights,
// colours and normals, the roads and their colliders, the scenery and where it stands. A
// faster build must not move a single vertex, or the rider bot's race comes out different.
// When a track's look changes on purpose, the failure prints the new sums to record.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/FindObjectOfType.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/LodGroup.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "race/Track_layout.h"
#include "scenes/Track_builder.h"
#include "scenes/track/Track_data.h"

using namespace kv;

namespace {

// FNV-1a over the bytes of what is built.
struct Sum {
    // The running state, carried from one call to the next. The recorded sums depend on this start
    // value, on the multiplier and on the order of the calls, so changing one of them means
    // recording all the sums again.
    std::uint64_t h = 1469598103934665603ull;
    void Bytes(const void* data, size_t size)
    {
        auto* p = static_cast<const unsigned char*>(data);
        // Each byte is mixed in before the multiplication, so the same bytes in another order give
        // another sum.
        for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void Of(std::span<const T> v)
    {
        // The count goes in first so that the split between arrays matters: {1, 2} then {3}
        // differs from {1} then {2, 3}. An empty array still adds its zero.
        std::uint64_t n = v.size();
        Bytes(&n, sizeof n);
        Bytes(v.data(), v.size_bytes());
    }
    // Reads the raw bytes of the object, so T must have no padding, whose content is not defined.
    // Floats are compared by bits, which makes 0 and -0 different.
    template <class T>
    void Value(const T& v) { Bytes(&v, sizeof v); }
    void Text(const std::string& s) { Of(std::span<const char>(s)); }
};

// Five numbers of the same size with no padding, which is what lets the test compare two of these
// with memcmp. The order of the fields is also the order of the recorded rows and of the return in
// Build_and_sum.
struct Track_sums {
    std::uint64_t land_heights = 0, land_meshes = 0, roads = 0, scenery = 0, placement = 0;
};

// Every array is added even when empty, so a mesh that loses its colours or normals changes the
// sum.
void Mesh_into(Sum& s, const Mesh& m)
{
    s.Of(std::span<const Vector3>(m.vertices));
    s.Of(std::span<const Vector3>(m.normals));
    s.Of(std::span<const Color>(m.colors));
    s.Of(std::span<const Vector2>(m.uv));
    s.Of(std::span<const std::uint32_t>(m.triangles));
}

struct Built {
    Track_sums sums;
    std::uint64_t colliders = 0;  // every collider's shape, in creation order
    int prop_count = 0;
};

// Sums every object in the current world, so the caller must reset the engine first or what an
// earlier track left behind would be counted too.
Built Build_and_sum(const std::string& scene)
{
    Track_load_result loaded = Load_track_file(Track_file(scene));
    // GoogleTest's ASSERT macros work only in functions that return void, so this one expects and
    // then returns zeros by hand.
    EXPECT_TRUE(loaded.track) << loaded.error;
    if (!loaded.track) return {};
    const int prop_count = Build_track(*loaded.track).prop_count;
    Sum heights, land, roads, scenery, placement, colliders;
    for (const auto& o : CurrentWorld().objects()) {
        // The tag decides where an object's meshes are counted; whatever is neither land nor road
        // falls to the scenery.
        Sum& mesh_sum = o->tag == "Terrain" ? land : o->tag == "Road" ? roads : scenery;
        // Names and tags are added along with the pose, so a renamed object, or two that swap
        // places in the creation order, changes this sum even if nothing moved.
        placement.Text(o->name);
        placement.Text(o->tag);
        placement.Value(o->activeSelf());
        placement.Value(o->transform()->position());
        placement.Value(o->transform()->rotation());
        placement.Value(o->transform()->localScale());
        for (const auto& c : o->components()) {
            if (auto* r = dynamic_cast<MeshRenderer*>(c.get()); r && r->mesh) Mesh_into(mesh_sum, *r->mesh);
            if (auto* m = dynamic_cast<MeshCollider*>(c.get())) {
                // A mesh collider counts twice: with its object's meshes for the recorded sums,
                // and in the collider sum that the test without presentation compares.
                for (Sum* s : {&mesh_sum, &colliders}) {
                    s->Of(std::span<const Vector3>(m->vertices()));
                    s->Of(std::span<const int>(m->indices()));
                }
            }
            if (auto* t = dynamic_cast<TerrainCollider*>(c.get())) {
                heights.Of(std::span<const float>(t->heights()));
                // Only the name is added here, because the heights have a sum of their own that
                // both tests check.
                colliders.Text(o->name);
            }
            if (auto* b = dynamic_cast<BoxCollider*>(c.get())) {
                for (Sum* s : {&placement, &colliders}) s->Value(b->size()), s->Value(b->center());
            }
            if (auto* g = dynamic_cast<LodGroup*>(c.get())) {
                for (const auto& level : g->levels) mesh_sum.Value(level.maxDistance);
                // Distances and bounds belong to how a thing is drawn, so they go with the meshes
                // and not into the placement.
                mesh_sum.Value(g->bounds);
            }
            // The centre points go into the placement, so a shifted racing line shows even where
            // no object moved.
            if (auto* l = dynamic_cast<Track_layout*>(c.get())) placement.Of(std::span<const Vector3>(l->Centre_points));
        }
    }
    return {{heights.h, land.h, roads.h, scenery.h, placement.h}, colliders.h, prop_count};
}

// The table in the first test lists these same scenes separately, so a new track has to be added
// in both places.
const char* const Scenes[] = {"Track_1", "Track_2", "Track_3", "Track_4", "Track_5", "Open_map_2"};

}  // namespace

TEST(Track_geometry, EveryTrackBuildsTheRecordedGeometry)
{
    struct Case {
        const char* scene;
        Track_sums want;
    } cases[] = {
        {"Track_1", {0x8bda49c1d1e265e8ull, 0xc978512b27557f64ull, 0x85cb418ff9c2533dull, 0xcaba605e526c0f73ull, 0x0c29288ae9da8452ull}},
        {"Track_2", {0x855d9c02e995be29ull, 0x4781cc0ab232cb89ull, 0x99e99905b033ad55ull, 0x3e48486e0968d720ull, 0x41011537b2af0645ull}},
        {"Track_3", {0x6b32d70555b6f587ull, 0x399154be759dbaa4ull, 0xe144d5377090af39ull, 0xf87256fadc57b2d5ull, 0xddc36c17f14df4c7ull}},
        {"Track_4", {0x9af55a8adaff81a3ull, 0x7883b3225c77e25eull, 0x19f339bd68d6a26dull, 0x6dd7903e4f977689ull, 0x6611c980b810b97aull}},
        {"Track_5", {0x3f7e9cfc21e808f5ull, 0x0d1934af9bb15523ull, 0x2fca734c8cde9b28ull, 0x88226e4e4ece1724ull, 0x47cdad28da9071ecull}},
        {"Open_map_2", {0xd13582f7bfe834d0ull, 0x4109298bc0c847b2ull, 0xbf2ad319773203d8ull, 0x94d30f5e5cfa91e0ull, 0x0ab5e673d89d4686ull}},
    };
    for (const Case& c : cases) {
        // Gives every track an empty world, as Build_and_sum needs.
        Engine::Reset();
        Track_sums got = Build_and_sum(c.scene).sums;
        // Any difference prints one complete row in the table's own format. The checks below then
        // tell which part changed: if only the tiles differ, for example, the heights that the
        // bike lands on are the same as before.
        if (std::memcmp(&got, &c.want, sizeof got) != 0)
            std::printf("        {\"%s\", {0x%016llxull, 0x%016llxull, 0x%016llxull, 0x%016llxull, 0x%016llxull}},\n", c.scene,
                    static_cast<unsigned long long>(got.land_heights), static_cast<unsigned long long>(got.land_meshes),
                    static_cast<unsigned long long>(got.roads), static_cast<unsigned long long>(got.scenery),
                    static_cast<unsigned long long>(got.placement));
        EXPECT_EQ(got.land_heights, c.want.land_heights) << c.scene << ": the land's heights";
        EXPECT_EQ(got.land_meshes, c.want.land_meshes) << c.scene << ": the land's tiles (colours, normals, coarse copies)";
        EXPECT_EQ(got.roads, c.want.roads) << c.scene << ": the roads and their colliders";
        EXPECT_EQ(got.scenery, c.want.scenery) << c.scene << ": the scenery's meshes";
        EXPECT_EQ(got.placement, c.want.placement) << c.scene << ": where things stand";
    }
}

// Headless runs leave the drawn meshes out; what the race touches must not notice.
TEST(Track_geometry, WithoutPresentationTheRaceSeesTheSameTrack)
{
    // Switches presentation off for as long as it lives. The destructor turns it on again, so the
    // setting cannot leak into the next track or another test.
    struct Presentation_off {
        Presentation_off() { Application::SetPresentationOff(true); }
        ~Presentation_off() { Application::SetPresentationOff(false); }
    };
    for (const char* scene : Scenes) {
        Engine::Reset();
        const Built drawn = Build_and_sum(scene);
        Engine::Reset();
        Built bare;
        {
            Presentation_off off;
            // Assigned to a variable outside the block, so that the results outlive the switch and
            // the checks run with presentation back on.
            bare = Build_and_sum(scene);
        }
        EXPECT_EQ(bare.sums.land_heights, drawn.sums.land_heights) << scene << ": the land's heights";
        EXPECT_EQ(bare.colliders, drawn.colliders) << scene << ": the colliders";
        // The road and scenery sums are not compared in this test, because they include drawn
        // meshes, which a bare build leaves out.
        EXPECT_EQ(bare.sums.placement, drawn.sums.placement) << scene << ": the objects, their order and where they stand";
        EXPECT_EQ(bare.prop_count, drawn.prop_count) << scene;
        // Guards the test itself: if the switch did nothing, both builds would be equal and all
        // the checks above would pass without proving anything.
        EXPECT_NE(bare.sums.land_meshes, drawn.sums.land_meshes) << scene << ": the land's tiles were still built";
    }
}
