/*
 * Builds grounds and bodies through the engine's own objects and components, moves time on by
 * whole physics steps, and records contacts. The builders hand back bare pointers and free
 * nothing; a test changes the scene through them, steps it, then reads the result or a ContactLog.
 * The three grounds present the same surface, so one test can run over each kind of collider.
 */
#pragma once
// Small scene builders shared by the physics tests.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"

namespace physics_test {

using namespace kv;

// One frame of exactly one fixed step.
inline void Step(int steps = 1)
{
    // One tick per step: three steps are three frames, not one long frame.
    for (int i = 0; i < steps; ++i) Engine::Get().Tick(Time::fixedDeltaTime());
}

enum class Ground { Box, Mesh, HeightField };
// Whatever is neither Box nor Mesh is called a height field, so a new kind needs its own branch
// here.
inline const char* Name(Ground g) { return g == Ground::Box ? "box" : g == Ground::Mesh ? "mesh" : "height field"; }

// A flat 40 x 40 ground whose top is at y = top, centred on the origin.
inline GameObject* MakeGround(Ground kind, float top = 0, std::string tag = "Road")
{
    GameObject* g = GameObject::Create("Ground");
    g->tag = std::move(tag);
    switch (kind) {
    case Ground::Box:
        // The box is 1 high, so its centre goes half a unit under the wanted top.
        g->transform()->SetPosition({0, top - 0.5f, 0});
        g->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
        break;
    case Ground::Mesh:
        g->transform()->SetPosition({0, top, 0});
        // Corners 0, 1, 2 and 0, 2, 3 are wound so that (1 - 0) x (2 - 0) points up.
        g->AddComponent<MeshCollider>()->SetMesh({{-20, 0, -20}, {-20, 0, 20}, {20, 0, 20}, {20, 0, -20}},
                                                 {0, 1, 2, 0, 2, 3});
        break;
    case Ground::HeightField:
        // A height field begins at its object instead of being centred on it. 41 samples 1 unit
        // apart span 40, hence the shift by -20.
        g->transform()->SetPosition({-20, top, -20});
        g->AddComponent<TerrainCollider>()->SetHeights(41, 41, std::vector<float>(41 * 41, 0.0f), 1.0f);
        break;
    }
    return g;
}

inline Rigidbody* MakeBox(Vector3 position, Vector3 size = Vector3::one(), std::string name = "Body")
{
    GameObject* o = GameObject::Create(std::move(name));
    o->transform()->SetPosition(position);
    o->AddComponent<BoxCollider>()->SetSize(size);
    return o->AddComponent<Rigidbody>();
}

// A body made like the bike: the rigid body on the root, four colliders on child objects.
inline Rigidbody* MakeBike(Vector3 position)
{
    GameObject* root = GameObject::Create("Bike");
    root->transform()->SetPosition(position);
    auto part = [root](const char* name, Vector3 at) {
        GameObject* child = GameObject::Create(name, root->transform());
        child->transform()->SetLocalPosition(at);
        return child;
    };
    // Radius and height are both 0.3, so the wheels touch the ground at the root's own y and their
    // tops lie 0.6 above it.
    part("Front_wheel", {0, 0.3f, 0.7f})->AddComponent<SphereCollider>()->SetRadius(0.3f);
    part("Rear_wheel", {0, 0.3f, -0.7f})->AddComponent<SphereCollider>()->SetRadius(0.3f);
    auto* frame = part("Frame", {0, 0.7f, 0})->AddComponent<BoxCollider>();
    frame->SetSize({0.3f, 0.4f, 1.2f});
    auto* rider = part("Rider", {0, 1.2f, -0.1f})->AddComponent<CapsuleCollider>();
    rider->SetRadius(0.2f);
    rider->SetHeight(0.8f);
    auto* rb = root->AddComponent<Rigidbody>();
    rb->mass = 200;
    return rb;
}

// Remembers the contacts its object hears of.
struct ContactLog : Component {
    KV_COMPONENT(ContactLog)
public:
    std::vector<std::string> triggers;  // names of the other colliders' objects
    std::vector<Collision> collisions;
    void OnTriggerEnter(Collider* other) override { triggers.push_back(other->gameObject()->name); }
    void OnCollisionEnter(const Collision& c) override { collisions.push_back(c); }
};

}  // namespace physics_test
