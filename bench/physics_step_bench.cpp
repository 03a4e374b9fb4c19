// One fixed physics step of the bike on a road mesh, with the road check's ray casts.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"

using namespace kv;

namespace {

constexpr int kSegments = 400;  // road pieces of 2 m: an 800 m strip
constexpr float kSegment = 2.0f;

struct Scene {
    Rigidbody* bike = nullptr;

    Scene()
    {
        Engine::Reset();
        // A gently rolling road, 8 m wide, two triangles per segment.
        std::vector<Vector3> vertices;
        std::vector<int> indices;
        for (int i = 0; i <= kSegments; ++i) {
            float z = i * kSegment;
            float y = 0.5f * std::sin(z * 0.02f);
            vertices.push_back({-4, y, z});
            vertices.push_back({4, y, z});
            if (i > 0) {
                int a = 2 * (i - 1), b = a + 1, c = a + 2, d = a + 3;
                indices.insert(indices.end(), {a, c, d, a, d, b});
            }
        }
        GameObject* road = GameObject::Create("Road");
        road->tag = "Road";
        road->AddComponent<MeshCollider>()->SetMesh(vertices, indices);

        GameObject* terrain = GameObject::Create("Terrain");
        terrain->tag = "Terrain";
        terrain->transform()->SetPosition({-64, -1, -8});
        terrain->AddComponent<TerrainCollider>()->SetHeights(65, 209, std::vector<float>(65 * 209, 0.0f), 4.0f);

        for (int i = 1; i <= 8; ++i) {  // checkpoint volumes along the way
            GameObject* gate = GameObject::Create("Checkpoint");
            gate->tag = "Chackpoint";
            gate->transform()->SetPosition({0, 1, i * 90.0f});
            auto* box = gate->AddComponent<BoxCollider>();
            box->SetSize({10, 4, 1});
            box->SetIsTrigger(true);
        }

        GameObject* root = GameObject::Create("Bike");
        root->transform()->SetPosition({0, 0.6f, 2});
        auto part = [root](const char* name, Vector3 at) {
            GameObject* child = GameObject::Create(name, root->transform());
            child->transform()->SetLocalPosition(at);
            return child;
        };
        part("Front_wheel", {0, 0.3f, 0.7f})->AddComponent<SphereCollider>()->SetRadius(0.3f);
        part("Rear_wheel", {0, 0.3f, -0.7f})->AddComponent<SphereCollider>()->SetRadius(0.3f);
        part("Frame", {0, 0.7f, 0})->AddComponent<BoxCollider>()->SetSize({0.3f, 0.4f, 1.2f});
        auto* rider = part("Rider", {0, 1.2f, -0.1f})->AddComponent<CapsuleCollider>();
        rider->SetRadius(0.2f);
        rider->SetHeight(0.8f);
        bike = root->AddComponent<Rigidbody>();
        bike->mass = 200;
        bike->SetCenterOfMass({0, 0.4f, 0});
        bike->constraints = RigidbodyConstraints::FreezeRotationZ;
        for (int i = 0; i < 50; ++i) Engine::Get().Tick(Time::fixedDeltaTime());  // settle
    }

    // What the bike's components do each step: write the velocity, keep it on the road.
    void drive()
    {
        Vector3 v = bike->transform()->forward() * 30.0f;
        v.y = bike->velocity().y;
        bike->SetVelocity(v);
        // Back to the start before the road runs out, and after a fall: a bike lying in the
        // grass or dropping through space would time a different scene from the riding one.
        Vector3 p = bike->transform()->position();
        bool fallen = std::fabs(p.x) > 4 || p.y < -1 || bike->transform()->up().y < 0.5f;
        if (p.z > (kSegments - 10) * kSegment || fallen) {
            bike->transform()->SetPosition({0, 1, 2});
            bike->transform()->SetRotation(Quaternion::identity());
            bike->SetVelocity(Vector3::zero());
            bike->SetAngularVelocity(Vector3::zero());
        }
    }
};

void BM_FixedStep(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        scene.drive();
        Engine::Get().Tick(Time::fixedDeltaTime());
    }
}
BENCHMARK(BM_FixedStep);

void BM_FixedStepWithRoadCheck(benchmark::State& state)
{
    Scene scene;
    size_t hits = 0;
    for (auto _ : state) {
        scene.drive();
        Vector3 p = scene.bike->transform()->position();
        // The road check's ray, plus one under each wheel.
        for (float dz : {0.0f, 0.7f, -0.7f})
            hits += Physics::RaycastAll(p + Vector3{0, 2, dz}, Vector3::down(), 2.5f).size();
        Engine::Get().Tick(Time::fixedDeltaTime());
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_FixedStepWithRoadCheck);

void BM_RaycastAll(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        Vector3 p = scene.bike->transform()->position();
        benchmark::DoNotOptimize(Physics::RaycastAll(p + Vector3{0, 2, 0}, Vector3::down(), 2.5f));
    }
}
BENCHMARK(BM_RaycastAll);

}  // namespace
