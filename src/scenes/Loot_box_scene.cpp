/*
 * Builds the loot box screen in code: a chest with a hinged lid, the stage and lights around it,
 * and a canvas with the prize line, the open button, the stock and the video offer. The chest
 * comes first, because its body, hinge and paint are then handed to the Loot_box_script on the
 * canvas. That script is the hub: the buttons call into it, and it is given pointers to the texts
 * and panels made here. The explosion reaches it only as a name, so the builder has to be
 * registered before that name is looked up.
 */
#include "scenes/Loot_box_scene.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "menus/Coins_text_updater.h"
#include "menus/Loot_box_script.h"
#include "scenes/Menu_screen.h"
#include "scenes/Room_light.h"
#include "scenes/Solid.h"
#include "scenes/Ui_builder.h"

using namespace Ui_builder;

namespace {

// One key with three uses: the burst's object name, its registration and the name the script
// receives. They have to stay equal.
const char* const kExplosion = "Loot_box_explosion";

// Makes a new material on each call, so Build_chest calls it once and shares the result among all
// the gold parts.
std::shared_ptr<kv::Material> Gold()
{
    auto gold = kv::Material::Create("Chest_gold", kv::Color(1, 0.74f, 0.25f, 1));
    gold->SetFloat("_Metallic", 1.0f);
    gold->SetFloat("_Glossiness", 0.75f);
    return gold;
}

// The chest: a painted body with gold bands; its lid hangs on a hinge along the back edge.
// The hinge is rolled a quarter turn so that its own up axis is the world's +X: turning it
// about that axis raises the lid's front and lowers its world pitch, which is what ends
// the opening. The lid's geometry is rolled back, so it rests flat.
struct Chest {
    kv::Rigidbody* body;
    // This holds the hinge, not the Lid_shape below it, because the opening turn has to be made in
    // the hinge's rolled frame.
    kv::GameObject* lid;
};

// Builds the chest closed, with its origin at the body's centre. Raising that by H / 2 = 0.35 puts
// the underside at y = 0, level with the top of the stage floor.
Chest Build_chest(const std::shared_ptr<kv::Material>& paint)
{
    constexpr float W = 1.4f, H = 0.7f, D = 0.9f;
    auto gold = Gold();
    auto dark = kv::Material::Create("Chest_inside", kv::Color(0.05f, 0.03f, 0.02f, 1));

    kv::GameObject* chest = kv::GameObject::Create("Loot_box");
    chest->transform()->SetPosition({0, H / 2, 0});
    Solid(chest, "Chest_body", kv::Mesh::Box({W, H, D}), paint, {});
    // The top face lies at H / 2 + 0.011 = 0.361, just above the bands' tops at 0.36, so no gold
    // cuts across the dark opening. With the lid down it is buried in the lid's slab, which fills
    // 0.35 to 0.41.
    Solid(chest, "Chest_inside", kv::Mesh::Box({W - 0.08f, 0.02f, D - 0.08f}), dark, {0, H / 2 + 0.001f, 0});
    // The bands are centred at x = -0.54 and 0.54. Being 0.02 larger than the body in height and
    // depth, they stand 0.01 proud on each side, which keeps gold and paint from sharing a plane
    // and flickering.
    for (float x : {-W / 2 + 0.16f, W / 2 - 0.16f})
        Solid(chest, "Chest_band", kv::Mesh::Box({0.12f, H + 0.02f, D + 0.02f}), gold, {x, 0, 0});
    Solid(chest, "Chest_rim", kv::Mesh::Box({W + 0.03f, 0.06f, D + 0.03f}), gold, {0, H / 2 - 0.03f, 0});
    Solid(chest, "Chest_foot", kv::Mesh::Box({W + 0.04f, 0.06f, D + 0.04f}), gold, {0, -H / 2 + 0.03f, 0});
    Solid(chest, "Chest_lock", kv::Mesh::Box({0.2f, 0.24f, 0.05f}), gold, {0, H / 2 - 0.1f, D / 2 + 0.02f});
    auto* collider = chest->AddComponent<kv::BoxCollider>();
    // Matches the painted body alone; the lid and the overhanging trim are not counted in it.
    collider->SetSize({W, H, D});
    auto* body = chest->AddComponent<kv::Rigidbody>();
    body->mass = 20;

    kv::GameObject* hinge = kv::GameObject::Create("Loot_box_lid", chest->transform());
    // The hinge sits on the top back edge, so the lid parts measure z forward from there: D / 2 is
    // the middle of the lid and D its front.
    hinge->transform()->SetLocalPosition({0, H / 2, -D / 2});
    hinge->transform()->SetLocalEulerAngles({0, 0, 270});
    kv::GameObject* lid = kv::GameObject::Create("Lid_shape", hinge->transform());
    // Has to come after the hinge's rotation is set, since it is that rotation inverted. The two
    // cancel, which leaves the lid's axes parallel to the chest's.
    lid->transform()->SetLocalRotation(kv::Quaternion::Inverse(hinge->transform()->localRotation()));
    constexpr float LH = 0.26f;
    // A rounded lid: a half cylinder along X over a thin slab.
    auto vault = kv::Mesh::Cylinder(D / 2, W, 32);
    // The 90 degree roll lays the cylinder's axis along X and stands its local x upright. Scaling
    // x by 0.26 / 0.45, about 0.58, therefore lowers the crown to LH and leaves the depth alone.
    Solid(lid, "Lid_vault", vault, paint, {0, 0.02f, D / 2}, {0, 0, 90})->transform()->SetLocalScale({LH / (D / 2), 1, 1});
    Solid(lid, "Lid_slab", kv::Mesh::Box({W, 0.06f, D}), paint, {0, 0.03f, D / 2});
    for (float x : {-W / 2 + 0.16f, W / 2 - 0.16f}) {
        // The 0.012 is added to height and radius before the ratio is taken: 0.272 / 0.462, about
        // 0.59. The bands then stand 0.012 proud at the crown as well as at the front; the vault's
        // own ratio would leave only about 0.007 at the crown.
        Solid(lid, "Lid_band", kv::Mesh::Cylinder(D / 2 + 0.012f, 0.12f, 32), gold, {x, 0.02f, D / 2}, {0, 0, 90})
            ->transform()
            ->SetLocalScale({(LH + 0.012f) / (D / 2 + 0.012f), 1, 1});
    }
    // The clasp's front face is 0.055 ahead of the body and the lock's is 0.045, so the clasp
    // shows in front where the two overlap.
    Solid(lid, "Lid_clasp", kv::Mesh::Box({0.16f, 0.14f, 0.05f}), gold, {0, 0.0f, D + 0.03f});
    return {body, hinge};
}

// Gold sparks and glitter bursting up out of the open chest.
kv::GameObject* Build_explosion()
{
    kv::GameObject* burst = kv::GameObject::Create(kExplosion);
    burst->transform()->SetEulerAngles({-90, 0, 0});  // the emitter's forward points up
    auto* sparks = burst->AddComponent<kv::ParticleSystem>();
    sparks->loop = false;
    sparks->duration = 1.0f;
    sparks->rateOverTime = 0;
    // With the steady rate at zero these bursts are the whole output: 120 particles at once and 60
    // more after 0.15 seconds, 180 in all.
    sparks->bursts = {{0.0f, 120}, {0.15f, 60}};
    sparks->startLifetime = 1.6f;
    sparks->startLifetimeRandom = 0.7f;
    sparks->startSpeed = 5.0f;
    sparks->startSpeedRandom = 2.5f;
    sparks->startSize = 0.12f;
    sparks->startSizeRandom = 0.06f;
    sparks->startColor = kv::Color(1, 0.82f, 0.3f, 1);
    sparks->colorOverLifetimeStart = kv::Color(1, 1, 1, 1);
    // Alpha ends at 0, so the sparks fade out instead of vanishing at the end of their life.
    sparks->colorOverLifetimeEnd = kv::Color(1, 0.4f, 0.1f, 0);
    sparks->sizeOverLifetimeEnd = 0.3f;
    sparks->gravityModifier = 0.6f;
    sparks->shapeAngle = 35;
    sparks->shapeRadius = 0.4f;
    sparks->additive = true;
    return burst;
}

}  // namespace

// Hands over the building function, not a finished object.
void Register_loot_box_templates() { kv::Resources::Register(kExplosion, Build_explosion); }

void Build_loot_box_scene()
{
    // Kept in a variable because the chest's painted parts and the script are both given this one
    // material object.
    auto paint = kv::Material::Create("Loot_box_material", kv::Color(0.05f, 0.05f, 0, 1));
    Chest chest = Build_chest(paint);

    // The stage: a floor the chest rests on, a dark room, a warm light over the chest.
    auto floor_material = kv::Material::Create("Stage_floor", kv::Color(0.08f, 0.09f, 0.14f, 1));
    floor_material->SetFloat("_Metallic", 0.6f);
    floor_material->SetFloat("_Glossiness", 0.7f);
    kv::MeshRenderer* floor = Solid(nullptr, "Stage_floor", kv::Mesh::Cylinder(3.2f, 0.2f, 64), floor_material, {0, -0.1f, 0});
    // A square box around the round floor: 6.4 is twice the radius of 3.2, so its corners reach
    // past the visible disc.
    floor->gameObject()->AddComponent<kv::BoxCollider>()->SetSize({6.4f, 0.2f, 6.4f});
    auto ring = kv::Material::Create("Stage_ring", kv::Color(1, 0.7f, 0.3f, 1));
    ring->emissive = true;
    ring->emissionColor = kv::Color(1, 0.6f, 0.2f, 1);
    Solid(nullptr, "Stage_ring", kv::Mesh::Torus(3.2f, 0.03f, 96, 8), ring, {0, 0.0f, 0});
    auto wall = kv::Material::Create("Stage_wall", kv::Color(0.05f, 0.06f, 0.12f, 1));
    // Its top is at y = -0.1 and the stage's is at 0, so the stage stands out as a raised disc.
    Solid(nullptr, "Room_floor", kv::Mesh::Box({40, 0.2f, 40}), wall, {0, -0.2f, 0});
    Solid(nullptr, "Stage_wall", kv::Mesh::Box({30, 14, 0.4f}), wall, {0, 6, -5});

    kv::GameObject* camera = kv::GameObject::Create("Main Camera");
    camera->transform()->SetPosition({0, 2.3f, 5.4f});
    // The position has to be set first, since the aim is worked out from where the camera stands.
    camera->transform()->LookAt(kv::Vector3{0, 0.95f, 0});
    auto* cam = camera->AddComponent<kv::Camera>();
    cam->fieldOfView = 42;
    cam->clearFlags = kv::CameraClearFlags::SolidColor;
    cam->backgroundColor = kv::Color(0.02f, 0.02f, 0.05f, 1);
    kv::GameObject* sun = kv::GameObject::Create("Key_light");
    sun->transform()->SetEulerAngles({50, 160, 0});
    auto* key = sun->AddComponent<kv::Light>();
    key->intensity = 1.0f;
    kv::RenderSettings::SetSun(key);
    kv::RenderSettings::SetAmbientIntensity(1.3f);
    // The chest's lacquer is near black in every rarity; a bright room gives it the
    // highlights and reflections it reads by.
    Light_room_neutrally();
    kv::RenderSettings::SetReflectionIntensity(1.6f);
    kv::GameObject* spot_object = kv::GameObject::Create("Spot_light");
    spot_object->transform()->SetPosition({0, 4.5f, 1.2f});
    spot_object->transform()->LookAt(kv::Vector3{0, 0.4f, 0});
    auto* spot = spot_object->AddComponent<kv::Light>();
    spot->type = kv::LightType::Spot;
    spot->intensity = 5.0f;
    spot->range = 10;
    spot->spotAngle = 50;
    spot->color = kv::Color(1, 0.9f, 0.75f, 1);

    kv::GameObject* canvas = Menu_screen::Canvas("Loot_box_canvas", false);
    // Added before the buttons because their click handlers capture this raw pointer. The buttons
    // sit under the same canvas that carries the component.
    auto* loot = canvas->AddComponent<Loot_box_script>();
    loot->Loot_box_lid = chest.lid;
    loot->Chest_rigidbody = chest.body;
    loot->explosion = kExplosion;
    loot->Loot_box_material = paint;

    Menu_screen::Header(canvas, "Header", "LOOT BOXES");
    Menu_screen::Coins_badge(canvas, "Coins_text")->gameObject()->AddComponent<Coins_text_updater>();
    loot->Prize_text = Title(canvas, "Prize_text", "", At(0.5f, 1, 0, -170, 1000, 76), 58);
    loot->Prize_text->color = kv::Color(1, 0.86f, 0.35f, 1);

    loot->Open_box_button = Button(canvas, "Open_box_button", "OPEN", Box{{0.5f, 0}, {0.5f, 0}, {0, 70}, {340, 104}, {0.5f, 0}},
                                   Colors::Accent, [loot] { loot->Open_box(); }, 50);
    kv::GameObject* stock = Panel(canvas, "Stock_badge", Box{{0.5f, 0}, {0.5f, 0}, {250, 96}, {150, 66}, {0.5f, 0}}, Colors::Panel)
                                ->gameObject();
    stock->GetComponent<kv::Image>()->raycastTarget = false;
    loot->Lootboxcounttext = Title(stock, "Lootboxcounttext", "", Fill(), 40);
    // Fits right under the badge: 66 + 30 = 96, the height at which the badge begins. Move the two
    // together.
    Label(canvas, "Stock_label", "boxes", Box{{0.5f, 0}, {0.5f, 0}, {250, 66}, {150, 30}, {0.5f, 0}}, 22, Colors::Text_dim);
    Menu_screen::Back(canvas, "Exit_from_loot", [loot] { loot->Exit_from_loot(); });

    // No boxes left: the video offer on the right, under the prize line, and over it the
    // note when no video loads.
    const Box offer_place = At(1, 0.5f, -230, -20, 400, 320);
    kv::GameObject* offer = Panel(canvas, "Watch_add_panel", offer_place, Colors::Card)->gameObject();
    Title(offer, "Title", "Out of boxes", At(0.5f, 1, 0, -50, 360, 56), 38);
    // The 3 is plain text, so it has to be kept equal to what the script grants.
    Label(offer, "Text", "Watch a short video to get 3 new boxes.", At(0.5f, 1, 0, -128, 340, 80), 26, Colors::Text_dim);
    kv::Button* watch = Button(offer, "Watch_ad_to_get_boxes", "WATCH", At(0.5f, 0, 0, 70, 300, 96), Colors::Action,
                               [loot] { loot->Watch_ad_to_get_boxes(); }, 38);
    Picture(watch->gameObject(), "Play_icon", Box{{0, 0.5f}, {0, 0.5f}, {18, 0}, {60, 60}, {0, 0.5f}}, "icon_play");
    // The word takes the room right of the icon.
    auto* word = watch->gameObject()->transform()->Find("Text")->gameObject()->GetComponent<kv::RectTransform>();
    // Stretched over the 300 wide button, the label is 300 - 96 = 204 wide. Shifted by 42 it runs
    // from 90 to 294, clear of the icon, which ends at 18 + 60 = 78.
    word->anchoredPosition = {42, 0};
    word->sizeDelta = {-96, -12};
    // Nothing here switches this panel or the next one off, so whether they show depends on the
    // script that holds the pointers.
    loot->Watch_add_panel = offer;

    kv::GameObject* failed = Panel(canvas, "Failed_to_load_panel", offer_place, Colors::Card)->gameObject();
    Title(failed, "Title", "No video right now", At(0.5f, 1, 0, -50, 360, 56), 36);
    Label(failed, "Text", "Check your connection and try again.", At(0.5f, 1, 0, -128, 340, 80), 26, Colors::Text_dim);
    loot->Try_button = Button(failed, "Try_button", "TRY AGAIN", At(0.5f, 0, 0, 70, 300, 96), Colors::Action,
                              [loot] { loot->Try_again_button(); }, 36);
    loot->Failed_to_load_panel = failed;
}
