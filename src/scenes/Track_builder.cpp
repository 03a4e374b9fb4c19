/*
 * Turns a track file into a complete scene, or into a screen with the error and a way back when
 * the file does not load. Build_track samples the centre lines first, since the roads, ramps,
 * land, scenery and markers are built from them. The land needs the finished road map, the scenery
 * needs the land, and the floodlight and camera need the spawn point, so the order of the steps
 * matters. The main objects are handed back in a Track_scene, while the sky and fog go into the
 * global render settings.
 */
#include "scenes/Track_builder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/DynamicGI.h"
#include "engine/render/Light.h"
#include "engine/render/LodGroup.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "menus/Back_to_menu.h"
#include "race/Track_layout.h"
#include "scenes/Ui_builder.h"
#include "scenes/track/Centre_line.h"
#include "scenes/track/Mesh_tiles.h"
#include "scenes/track/Props.h"
#include "scenes/track/Race_markers.h"
#include "scenes/track/Road_map.h"
#include "scenes/track/Road_mesh.h"
#include "scenes/track/Scenery_builder.h"
#include "scenes/track/Terrain_mesh.h"
#include "scenes/track/Track_data.h"
#include "scenes/track/Track_shape.h"

using kv::Color;
using kv::GameObject;
using kv::Vector3;

namespace {

// The drawn mesh is split into tiles, but the collider is one piece made from its own vertex and
// index lists, so a change to the road's shape has to reach both.
GameObject* Road_object(const std::string& name, const Road_geometry& g, const std::shared_ptr<kv::Material>& material)
{
    GameObject* road = GameObject::Create(name);
    road->tag = "Road";
    Add_tile_renderers(road, *g.mesh, Track_tile_size, material);
    road->AddComponent<kv::MeshCollider>()->SetMesh(g.collider_vertices, g.collider_indices);
    return road;
}

Road_look Look_of(const Track_data& t, float width)
{
    Road_look look;
    look.width = width;
    look.verge = t.verge;
    look.kerb_radius = t.kerb_radius;
    look.asphalt = t.asphalt;
    look.verge_color = t.verge_color;
    look.line = t.line;
    look.kerb_a = t.kerb_a;
    look.kerb_b = t.kerb_b;
    return look;
}

// The land in tiles, each with coarser copies for far away: at a few hundred metres a cell
// of the fine grid is under a pixel tall, and the fog has begun to cover it.
void Build_land_tiles(GameObject* terrain, const Terrain& land, const std::shared_ptr<kv::Material>& material)
{
    // Only drawing is skipped here: Build_track adds the height collider itself, so the bike still
    // has ground under it.
    if (kv::Application::presentationOff()) return;
    struct Step {
        int step;
        float up_to;  // metres from the camera
    };
    // Each level takes over where the one before ends, so a tile 400 m away is drawn with step 4.
    // The last has no limit, or far land would vanish.
    const Step steps[] = {{1, 150}, {2, 300}, {4, 600}, {8, INFINITY}};
    const int cells = static_cast<int>(Track_tile_size / Terrain::Cell);
    // All on the land's own object: objects of their own would only lengthen every look-up
    // the game makes in a frame.
    for (int row = 0; row + 1 < land.rows(); row += cells) {
        // The last row and column of points start no cell: with 101 columns and 50 cells to a
        // tile, tiles begin at 0 and 50 but not at 100.
        for (int column = 0; column + 1 < land.columns(); column += cells) {
            auto* lod = terrain->AddComponent<kv::LodGroup>();
            for (const Step& s : steps) {
                auto* r = terrain->AddComponent<kv::MeshRenderer>();
                r->mesh = land.Tile_mesh(column, row, cells, s.step);
                r->SetSharedMaterial(material);
                lod->levels.push_back({s.up_to, {r}});
            }
            lod->RecalculateBounds();
        }
    }
}

void Build_ramps(const Track_data& t, const Centre_line& line)
{
    int number = 1;
    for (const Ramp_data& ramp : t.ramps) {
        // Ramps are placed by their distance past the finish line: with the finish at 120 and a
        // ramp at 300, it stands 420 along the centre line.
        Line_sample s = line.At(t.finish + ramp.at);
        GameObject* o = GameObject::Create("Ramp_" + std::to_string(number++));
        o->tag = "Road";
        // Its lip starts just under the asphalt, so riding onto it is smooth.
        o->transform()->SetPosition(s.position + Vector3{0, -0.04f, 0});
        o->transform()->SetEulerAngles({0, Heading_yaw(s.heading), 0});
        auto mesh = Props::Ramp(t.road_width, ramp.length, ramp.height, Color{0.85f, 0.55f, 0.12f}, Color{0.35f, 0.3f, 0.28f});
        auto* r = o->AddComponent<kv::MeshRenderer>();
        r->mesh = mesh;
        r->SetSharedMaterial(kv::Material::Create("Ramp"));
        // The collider uses the very triangles that are drawn, so the wheels meet the ramp where
        // it is seen.
        std::vector<int> idx(mesh->triangles.begin(), mesh->triangles.end());
        o->AddComponent<kv::MeshCollider>()->SetMesh(mesh->vertices, idx);
    }
}

void Build_sky(const Track_data& t, Track_scene& scene)
{
    // Both skies are made now and kept in the scene, so a change to night only has to swap them;
    // the track starts by day.
    scene.sky_day = kv::Material::CreateSky("Sky_day", t.sky_day.top, t.sky_day.horizon, t.sky_day.ground);
    scene.sky_night = kv::Material::CreateSky("Sky_night", t.sky_night.top, t.sky_night.horizon, t.sky_night.ground);
    kv::RenderSettings::SetSkybox(scene.sky_day);
    kv::RenderSettings::SetAmbientIntensity(t.ambient);
    kv::RenderSettings::SetFog(t.fog_density > 0);
    kv::RenderSettings::SetFogColor(t.fog_color);
    kv::RenderSettings::SetFogDensity(t.fog_density);
    // Visibility falls as exp(-(density * distance)^2): at density 0.002 about 37% is left at 500
    // m and 2% at 1000 m.
    kv::RenderSettings::SetFogMode(kv::FogMode::ExponentialSquared);

    scene.sun = GameObject::Create("Sun");
    scene.sun->transform()->SetEulerAngles({t.sun_pitch, t.sun_yaw, 0});
    auto* sun = scene.sun->AddComponent<kv::Light>();
    sun->type = kv::LightType::Directional;
    sun->color = t.sun_color;
    sun->intensity = t.sun_intensity;
    kv::RenderSettings::SetSun(sun);
    kv::DynamicGI::UpdateEnvironment();

    // For the night sky: a pale moon high up, hidden by day.
    scene.moon = GameObject::Create("Moon");
    scene.moon->transform()->SetPosition(Vector3{-300, 420, 600});
    auto* moon = scene.moon->AddComponent<kv::MeshRenderer>();
    moon->mesh = kv::Mesh::Sphere(18, 24, 16);
    auto glow = kv::Material::Create("Moon", Color{0.9f, 0.92f, 1.0f});
    glow->emissive = true;
    glow->emissionColor = Color{0.85f, 0.88f, 0.95f};
    moon->SetSharedMaterial(glow);
    scene.moon->SetActive(false);
}

void Place_camera(Track_scene& scene)
{
    // What the rider first sees: from behind and above the spawn point, along the road.
    scene.camera = GameObject::Create("Main Camera");
    auto* cam = scene.camera->AddComponent<kv::Camera>();
    cam->fieldOfView = 60;
    cam->farClipPlane = 2500;
    kv::Transform* spawn = scene.spawn_point->transform();
    Vector3 fwd = spawn->forward();
    // 7 m back and 2.6 m up, aimed at a point 30 m ahead and 0.5 m up: on level ground a drop of
    // 2.1 m over 37 m, so the view tilts down about 3 degrees.
    scene.camera->transform()->SetPosition(spawn->position() - fwd * 7.0f + Vector3{0, 2.6f, 0});
    scene.camera->transform()->LookAt(spawn->position() + fwd * 30.0f + Vector3{0, 0.5f, 0});
}

void Fill_layout(const Track_data& t, const Centre_line& line)
{
    GameObject* root = GameObject::Create("Track");
    auto* layout = root->AddComponent<Track_layout>();
    layout->Lap_length = line.length();
    layout->Road_width = t.road_width;
    layout->Closed = true;
    // The spacing is adjusted to fit a whole number of steps of about 2 m: a lap of 301 m gives
    // 151 points 1.993 m apart. The last point stops one step short of the first, so closing the
    // loop repeats none.
    const int count = std::max(2, static_cast<int>(std::round(line.length() / 2.0f)));
    layout->Point_spacing = line.length() / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        // Point 0 lies on the finish line. With a finish above zero the later distances run past
        // the lap length and rely on the closed line carrying on round.
        Line_sample s = line.At(t.finish + layout->Point_spacing * static_cast<float>(i));
        layout->Centre_points.push_back(s.position);
        layout->Headings.push_back(s.heading);
        // 0 means straight, not a tight bend. A curvature of 0.02 gives a radius of 50 m; at 0.001
        // or below, 1000 m and more, the road counts as straight, which also avoids dividing by
        // zero.
        layout->Bend_radius.push_back(std::fabs(s.curvature) > 1e-3f ? 1.0f / std::fabs(s.curvature) : 0.0f);
    }
}

void Build_refusal_scene(const std::string& message)
{
    GameObject* camera = GameObject::Create("Main Camera");
    auto* cam = camera->AddComponent<kv::Camera>();
    cam->clearFlags = kv::CameraClearFlags::SolidColor;
    cam->backgroundColor = Ui_builder::Colors::Backdrop;
    using namespace Ui_builder;
    GameObject* canvas = Canvas("Canvas");
    Title(canvas, "Title", "This track cannot be loaded", At(0.5f, 0.7f, 0, 0, 1100, 90), 54);
    Label(canvas, "Track_error_text", message, At(0.5f, 0.5f, 0, 0, 1150, 200), 24, Colors::Text_dim);
    auto* back = canvas->AddComponent<Back_to_menu>();
    Button(canvas, "Back_to_menu", "BACK", At(0.5f, 0.22f, 0, 0, 320, 100), Colors::Accent, [back] { back->Back(); }, 40);
}

}  // namespace

std::string Track_file(const std::string& scene_name) { return kv::Application::assetsPath() + "/tracks/" + scene_name + ".json"; }

Track_scene Build_track(const Track_data& t)
{
    Track_scene scene;
    Centre_line line = Centre_line::Sample(t.centre_line, true);
    scene.lap_length = line.length();

    Road_map roads;
    roads.Add(line, Road_half_extent(t.road_width, t.verge));
    // Kept in the order of t.roads, because the mesh loop below pairs extra[i] with t.roads[i].
    std::vector<Centre_line> extra;
    for (const Open_road& o : t.roads) {
        extra.push_back(Centre_line::Sample(o.points, false));
        roads.Add(extra.back(), Road_half_extent(o.width, t.verge));
    }

    auto road_material = kv::Material::Create("Road");
    road_material->SetFloat("_Glossiness", 0.2f);
    scene.road = Road_object("Road", Build_road(line, Look_of(t, t.road_width)), road_material);
    for (size_t i = 0; i < t.roads.size(); ++i) {
        Road_geometry g = Build_road(extra[i], Look_of(t, t.roads[i].width));
        // Side roads sit a hair lower, so the circuit's paint wins where they meet it.
        for (Vector3& v : g.mesh->vertices) v.y -= 0.02f;
        // The collider has vertices of its own; without the same drop the wheels would ride 2 cm
        // above the drawn road.
        for (Vector3& v : g.collider_vertices) v.y -= 0.02f;
        Road_object("Road_" + std::to_string(i + 2), g, road_material);
    }
    Build_ramps(t, line);

    // Starts inside out, so the first point sets both corners. The corners are seen from above:
    // their y holds the world's z.
    kv::Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (const Vector3& p : roads.points()) lo = {std::min(lo.x, p.x), std::min(lo.y, p.z)}, hi = {std::max(hi.x, p.x), std::max(hi.y, p.z)};
    std::vector<Terrain_hollow> hollows;
    for (const Scenery_data& s : t.scenery)
        if (s.kind == "lake") hollows.push_back({s.centre, s.radius, s.level});
    Terrain_look look{t.ground, t.ground_far, t.shoulder, t.noise, t.hills, t.edge_height, 17};
    // With road points from -100 to 250 in x and a margin of 50, the land runs from -150 to 300.
    Terrain land(roads, look, lo - kv::Vector2{t.margin, t.margin}, hi + kv::Vector2{t.margin, t.margin}, hollows);
    scene.terrain = GameObject::Create("Terrain");
    scene.terrain->tag = "Terrain";
    auto ground = kv::Material::Create("Terrain");
    ground->SetFloat("_Glossiness", 0.05f);
    ground->vertexLit = true;
    Build_land_tiles(scene.terrain, land, ground);
    // A height field: no tree of triangles to build, and the same cells as the tiles draw.
    scene.terrain->AddComponent<kv::TerrainCollider>()->SetHeights(land.columns(), land.rows(), land.heights(), Terrain::Cell,
                                                                   land.min());

    Scenery_objects scenery = Build_scenery(t, line, roads, land);
    scene.prop_count = scenery.prop_count;

    scene.checkpoints = Build_checkpoints(t, line);
    scene.finish_line = Build_finish_line(t, line);
    scene.spawn_point = Build_spawn_point(t, line);
    // The free-ride map has one too: the bike starts the light sequence wherever it is created.
    scene.traffic_lights = Build_start_gantry(t, line);
    scene.turn_signs = Build_turn_signs(t, line);

    Build_sky(t, scene);
    // A floodlight over the start, for night races.
    scene.spot = GameObject::Create("Spot");
    scene.spot->transform()->SetPosition(scene.spawn_point->transform()->position() + Vector3{0, 18, 0});
    scene.spot->transform()->SetEulerAngles({90, 0, 0});
    auto* spot = scene.spot->AddComponent<kv::Light>();
    spot->type = kv::LightType::Spot;
    spot->range = 60;
    spot->spotAngle = 70;
    spot->intensity = 1;

    Place_camera(scene);
    Fill_layout(t, line);
    scene.built = true;
    return scene;
}

// A failed load still gives a scene with a camera; the caller tells it by the error text, and by
// built, which Build_track sets last.
Track_scene Build_track_scene(const std::string& scene_name)
{
    Track_load_result loaded = Load_track_file(Track_file(scene_name));
    if (!loaded.track) {
        kv::Log::Write("Track refused: " + loaded.error);
        Build_refusal_scene(loaded.error);
        Track_scene scene;
        scene.error = loaded.error;
        // Found by name, so it must match the one given in Build_refusal_scene.
        scene.camera = GameObject::Find("Main Camera");
        return scene;
    }
    Track_scene scene = Build_track(*loaded.track);
    kv::Log::Write("Track " + scene_name + " built: " + loaded.track->name + ", lap " +
                   std::to_string(static_cast<int>(std::round(scene.lap_length))) + " m");
    return scene;
}
