#include "scenes/Bike_test_scene.h"

#include <vector>

#include "effects/Fps_count.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/Object_names.h"
#include "race/Camera_scipt.h"
#include "race/Test_ground_start.h"
#include "scenes/Race_hud.h"

namespace {

struct Profile_point { float z, y; };

// Something to look at: the collider's own triangles, faced upwards, in one colour.
void Show_mesh(kv::GameObject* object, std::vector<kv::Vector3> vertices, std::vector<int> indices, kv::Color color)
{
    auto mesh = std::make_shared<kv::Mesh>();
    mesh->vertices = std::move(vertices);
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        kv::Vector3 a = mesh->vertices[static_cast<size_t>(indices[i])], b = mesh->vertices[static_cast<size_t>(indices[i + 1])],
                    c = mesh->vertices[static_cast<size_t>(indices[i + 2])];
        if (kv::Vector3::Cross(b - a, c - a).y < 0) std::swap(indices[i + 1], indices[i + 2]);
    }
    mesh->triangles.assign(indices.begin(), indices.end());
    mesh->RecalculateNormals();
    auto* renderer = object->AddComponent<kv::MeshRenderer>();
    renderer->mesh = mesh;
    renderer->SetSharedMaterial(kv::Material::Create(object->name, color));
}

// A road strip of the given width along +Z through the profile's heights.
kv::GameObject* Profile_road(const char* name, float x, float width, const std::vector<Profile_point>& profile,
                             kv::Color color)
{
    kv::GameObject* road = kv::GameObject::Create(name);
    road->tag = "Road";
    std::vector<kv::Vector3> vertices;
    std::vector<int> indices;
    for (size_t i = 0; i < profile.size(); ++i) {
        vertices.push_back({x - width / 2, profile[i].y, profile[i].z});
        vertices.push_back({x + width / 2, profile[i].y, profile[i].z});
        if (i == 0) continue;
        int a = static_cast<int>(2 * (i - 1)), b = a + 1, c = a + 2, d = a + 3;
        indices.insert(indices.end(), {a, c, b, b, c, d});
    }
    Show_mesh(road, vertices, indices, color);
    road->AddComponent<kv::MeshCollider>()->SetMesh(std::move(vertices), std::move(indices));
    return road;
}

kv::GameObject* Box(const char* name, const char* tag, kv::Vector3 centre, kv::Vector3 size)
{
    kv::GameObject* object = kv::GameObject::Create(name);
    object->tag = tag;
    object->transform()->SetPosition(centre);
    object->AddComponent<kv::BoxCollider>()->SetSize(size);
    auto* renderer = object->AddComponent<kv::MeshRenderer>();
    renderer->mesh = kv::Mesh::Box(size);
    renderer->SetSharedMaterial(kv::Material::Create(name, kv::Color{0.85f, 0.2f, 0.15f}));
    return object;
}

}  // namespace

void Build_bike_test_scene()
{
    // Main road: 4 km dead flat and straight, for launch, gear and top-speed runs. Short
    // triangles: contacts against one huge face or box lose precision.
    std::vector<Profile_point> flat;
    for (float z = -40; z <= 4000; z += 20) flat.push_back({z, 0});
    Profile_road("Road", 0, 12, flat, kv::Color{0.2f, 0.21f, 0.23f});

    // Feature lane 40 m to the right: a jump ramp, an uphill, a crest and a downhill.
    std::vector<Profile_point> lane = {{-20, 0}, {0, 0}, {20, 0}, {40, 0}, {60, 0}, {80, 0}, {100, 0}, {115, 2.5f},
                                       {115.05f, 0}, {135, 0}, {155, 0}, {175, 0}, {200, 0}, {225, 0}, {250, 0},
                                       {275, 0}, {300, 0}, {340, 4}, {380, 8}, {400, 8}, {420, 8}, {460, 4}, {500, 0}};
    for (float z = 520; z <= 1000; z += 20) lane.push_back({z, 0});
    Profile_road("Feature_road", 40, 10, lane, kv::Color{0.32f, 0.3f, 0.3f});
    Box("Obstacle", "Obstacle", {40, 0.75f, 800}, {4, 1.5f, 1});

    // Terrain all round, a little below the road, so that a bike leaving the road drops onto it.
    kv::GameObject* terrain = kv::GameObject::Create("Terrain");
    terrain->tag = "Terrain";
    terrain->transform()->SetPosition({-60, 0, -60});
    const int columns = 15, rows = 413;
    terrain->AddComponent<kv::TerrainCollider>()->SetHeights(
        columns, rows, std::vector<float>(static_cast<size_t>(columns * rows), -0.3f), 10);
    // One flat sheet where the heights are: the ground is level everywhere.
    const float across = (columns - 1) * 10.0f, along = (rows - 1) * 10.0f;
    Show_mesh(terrain,
              {{0, -0.3f, 0}, {across, -0.3f, 0}, {0, -0.3f, along}, {across, -0.3f, along}},
              {0, 2, 1, 1, 2, 3}, kv::Color{0.3f, 0.52f, 0.24f});

    kv::GameObject* spawn = kv::GameObject::Create(Object_tags::Spawn_point);
    spawn->tag = Object_tags::Spawn_point;
    spawn->transform()->SetPosition({0, 0.02f, 0});

    // Daylight and a camera behind the bike, so the ground can be watched.
    kv::RenderSettings::SetSkybox(kv::Material::CreateSky("Sky_day", kv::Color{0.3f, 0.52f, 0.85f},
                                                          kv::Color{0.75f, 0.84f, 0.95f}, kv::Color{0.35f, 0.4f, 0.35f}));
    kv::GameObject* sun = kv::GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, -30, 0});
    auto* light = sun->AddComponent<kv::Light>();
    light->type = kv::LightType::Directional;
    kv::RenderSettings::SetSun(light);
    kv::GameObject* camera = kv::GameObject::Create("Main Camera");
    camera->AddComponent<kv::Camera>()->fieldOfView = 60;
    camera->AddComponent<Camera_scipt>();
    kv::GameObject::Create("Fps_counter")->AddComponent<Fps_count>();

    kv::GameObject::Create("Test_ground")->AddComponent<Test_ground_start>();
    Build_race_hud();
}
