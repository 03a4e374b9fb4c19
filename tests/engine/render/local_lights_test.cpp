// Which lamps light a mesh: the nearest few whose range reaches its bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Light.h"
#include "engine/render/LocalLights.h"

using namespace kv;

namespace {

Light* Lamp(const char* name, Vector3 at, LightType type, float range, float intensity = 1)
{
    GameObject* o = GameObject::Create(name);
    o->transform()->SetPosition(at);
    auto* l = o->AddComponent<Light>();
    l->type = type;
    l->range = range;
    l->intensity = intensity;
    return l;
}

}  // namespace

TEST(LocalLights, TheNearestFewThatReachTheBoxNearestFirst)
{
    Engine::Reset();
    Lamp("far", {30, 0, 0}, LightType::Point, 40);
    Lamp("near", {3, 0, 0}, LightType::Spot, 10)->transform()->SetEulerAngles({0, -90, 0});  // looking at the box
    Lamp("out_of_reach", {12, 0, 0}, LightType::Point, 5);
    Lamp("middle", {0, 8, 0}, LightType::Point, 20);
    Lamp("dark", {1, 0, 0}, LightType::Point, 50, 0);
    Lamp("sun", {0, 1, 0}, LightType::Directional, 50);
    Lamp("off", {0, 2, 0}, LightType::Point, 50)->SetEnabled(false);
    LocalLights lights;
    lights.gather();
    ASSERT_EQ(lights.lights().size(), 4u);  // neither the dark one, the sun nor the one switched off

    const Bounds box{{-1, -1, -1}, {1, 1, 1}};
    auto positions = [&](int most) {
        std::vector<float> out;
        for (const LocalLight* l : lights.reaching(box, most)) out.push_back(l->position.x + l->position.y);
        return out;
    };
    EXPECT_EQ(positions(4), (std::vector<float>{3, 8, 30}));
    EXPECT_EQ(positions(2), (std::vector<float>{3, 8}));
    EXPECT_TRUE(lights.reaching({{100, 0, 100}, {101, 1, 101}}, 4).empty());
    EXPECT_GT(lights.lights()[1].cosHalf, -1.5f);  // the spot keeps its cone
}

// A spot lights nothing outside its cone, however near: a floodlight over the start reaches the
// road beside it in range, not in light.
TEST(LocalLights, ASpotReachesOnlyBoxesItsConeTouches)
{
    Engine::Reset();
    Light* flood = Lamp("flood", {0, 18, 0}, LightType::Spot, 60);
    flood->spotAngle = 70;
    flood->transform()->SetEulerAngles({90, 0, 0});  // straight down: a pool of about 12.6 m
    LocalLights lights;
    lights.gather();
    auto box = [](float x, float z) { return Bounds{{x - 1, -0.5f, z - 1}, {x + 1, 0.5f, z + 1}}; };
    const struct {
        const char* where;
        Bounds bounds;
        bool lit;
    } cases[] = {
        {"beneath", box(0, 0), true},
        {"at the pool's edge", box(13, 0), true},
        {"beside the pool, in range", box(25, 0), false},
        {"above the lamp", Bounds{{-1, 24, -1}, {1, 26, 1}}, false},
        {"long road through the pool", Bounds{{-200, -0.5f, -4}, {200, 0.5f, 4}}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(!lights.reaching(c.bounds, 4).empty(), c.lit) << c.where;
}
