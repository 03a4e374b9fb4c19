#include "scenes/Ghost_bike_template.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "scenes/Bike_model.h"

kv::GameObject* Build_ghost_bike()
{
    kv::GameObject* root = kv::GameObject::Create("Ghost_bike");
    // Only ever seen: without a window the ghost rides as an empty object.
    if (kv::Application::presentationOff()) return root;
    kv::GameObject* model = kv::GameObject::Create("Ghost_model", root->transform());

    // The real bike and rider, all in one pale see-through look: it never hides the road and
    // never reads as a real rider. No colliders, so it rides through the player.
    Bike_model bike = Build_bike_model(model, Make_bike_materials("Ghost"));
    bike.Hands->SetActive(false);
    bike.Speedometer->SetActive(false);
    auto look = kv::Material::Create("Ghost", kv::Color{0.55f, 0.85f, 1.0f, 0.35f});
    look->renderMode = kv::RenderMode::Transparent;
    for (kv::MeshRenderer* part : model->GetComponentsInChildren<kv::MeshRenderer>(true)) part->SetSharedMaterial(look);
    return root;
}
