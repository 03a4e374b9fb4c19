#include "scenes/Bike_test_scene.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "race/Test_ground_start.h"
#include "scenes/Race_hud.h"

namespace {

struct Profile_point { float z, y; };

// A road strip of the given width along +Z through the profile's heights.
kv::GameObject* Profile_road(const char* name, float x, float width, const std::vector<Profile_point>& profile)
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
    road->AddComponent<kv::MeshCollider>()->SetMesh(std::move(vertices), std::move(indices));
    return road;
}

kv::GameObject* Box(const char* name, const char* tag, kv::Vector3 centre, kv::Vector3 size)
{
    kv::GameObject* object = kv::GameObject::Create(name);
    object->tag = tag;
    object->transform()->SetPosition(centre);
    object->AddComponent<kv::BoxCollider>()->size = size;
    return object;
}

}  // namespace

void Build_bike_test_scene()
{
    // Main road: 4 km dead flat and straight, for launch, gear and top-speed runs.
    Box("Road", "Road", {0, -0.5f, 1980}, {12, 1, 4040});

    // Feature lane 40 m to the right: a jump ramp, an uphill, a crest and a downhill.
    Profile_road("Feature_road", 40, 10,
                 {{-20, 0}, {100, 0}, {115, 2.5f}, {115.05f, 0}, {300, 0}, {380, 8}, {420, 8}, {500, 0}, {1000, 0}});
    Box("Obstacle", "Obstacle", {40, 0.75f, 800}, {4, 1.5f, 1});

    // Terrain all round, a little below the road, so that a bike leaving the road drops onto it.
    kv::GameObject* terrain = kv::GameObject::Create("Terrain");
    terrain->tag = "Terrain";
    terrain->transform()->SetPosition({-60, 0, -60});
    const int columns = 15, rows = 413;
    terrain->AddComponent<kv::TerrainCollider>()->SetHeights(
        columns, rows, std::vector<float>(static_cast<size_t>(columns * rows), -0.3f), 10);

    kv::GameObject* spawn = kv::GameObject::Create("Spawn_point");
    spawn->tag = "Spawn_point";
    spawn->transform()->SetPosition({0, 0.02f, 0});

    Build_race_hud();
    kv::GameObject::Create("Test_ground")->AddComponent<Test_ground_start>();
}
