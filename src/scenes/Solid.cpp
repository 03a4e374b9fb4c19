/*
 * Makes an object under the parent, sets its local position and angles, then attaches a renderer;
 * with a null parent the local values are the world ones, and the returned renderer allows further
 * changes.
 */
#include "scenes/Solid.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

kv::MeshRenderer* Solid(kv::GameObject* parent, const char* name, std::shared_ptr<kv::Mesh> mesh,
                        std::shared_ptr<kv::Material> material, kv::Vector3 at, kv::Vector3 euler)
{
    kv::GameObject* object = kv::GameObject::Create(name, parent ? parent->transform() : nullptr);
    object->transform()->SetLocalPosition(at);
    object->transform()->SetLocalEulerAngles(euler);
    auto* renderer = object->AddComponent<kv::MeshRenderer>();
    renderer->mesh = std::move(mesh);
    renderer->SetSharedMaterial(std::move(material));
    return renderer;
}
