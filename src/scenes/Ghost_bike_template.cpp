#include "scenes/Ghost_bike_template.h"

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Matrix4x4.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

kv::GameObject* Build_ghost_bike()
{
    kv::GameObject* root = kv::GameObject::Create("Ghost_bike");
    kv::GameObject* model = kv::GameObject::Create("Ghost_model", root->transform());

    // Wheels, frame and a rider's shape, in the bike's own frame (origin at the tyres' contact).
    auto wheel = kv::Mesh::Cylinder(0.31f, 0.14f, 20);
    auto frame = kv::Mesh::Box({0.34f, 0.45f, 1.3f});
    auto rider = kv::Mesh::Capsule(0.22f, 0.9f, 12, 4);
    auto wheel_on_side = [](kv::Vector3 at) {
        return kv::Matrix4x4::TRS(at, kv::Quaternion::Euler(0, 0, 90), kv::Vector3::one());
    };
    kv::MeshPart parts[] = {
        {wheel.get(), wheel_on_side({0, 0.31f, 0.62f})},
        {wheel.get(), wheel_on_side({0, 0.31f, -0.62f})},
        {frame.get(), kv::Matrix4x4::TRS({0, 0.75f, 0}, kv::Quaternion::identity(), kv::Vector3::one())},
        {rider.get(), kv::Matrix4x4::TRS({0, 1.28f, -0.25f}, kv::Quaternion::identity(), kv::Vector3::one())},
    };
    auto* renderer = model->AddComponent<kv::MeshRenderer>();
    renderer->mesh = kv::Mesh::Combine(parts);
    // Pale and see-through, so it never hides the road or reads as a real rider.
    auto look = kv::Material::Create("Ghost", kv::Color{0.55f, 0.85f, 1.0f, 0.35f});
    look->renderMode = kv::RenderMode::Transparent;
    renderer->SetSharedMaterial(look);
    return root;
}
