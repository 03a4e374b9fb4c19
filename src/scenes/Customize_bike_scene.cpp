/*
 * Builds the garage where the player picks a bike's colours: the room, the camera and lights, a
 * turning bike and the selection screen over it. One backdrop material links the room to the
 * paint, as the floor and both walls wear it and the customizer receives it as its background. The
 * bike's four materials are likewise shared between the model's parts and the customizer. The
 * order matters: room and model have to exist before the paint is added.
 */
#include "scenes/Customize_bike_scene.h"

#include "effects/NeonLight.h"
#include "effects/rotatetesti.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextMesh.h"
#include "menus/Bike_customizer.h"
#include "scenes/Bike_model.h"
#include "scenes/Bike_paint.h"
#include "scenes/Menu_screen.h"
#include "scenes/Selection_screen.h"
#include "scenes/Room_light.h"
#include "scenes/Solid.h"
#include "scenes/Ui_builder.h"

using namespace Ui_builder;

namespace {

// The showroom: a dark glossy floor and wall in the theme's shade, a turntable, lights.
std::shared_ptr<kv::Material> Build_showroom()
{
    // A single material for the floor and both walls, so one change of colour reaches all three.
    // It is returned for the customizer to hold.
    auto backdrop = kv::Material::Create("Showroom_backdrop", kv::Color(0.05f, 0.05f, 0.1f, 1));
    // Centred at -0.1 and 0.2 thick, which puts the top of the floor at y = 0.
    Solid(nullptr, "Showroom_floor", kv::Mesh::Box({30, 0.2f, 30}), backdrop, {0, -0.1f, 0});
    Solid(nullptr, "Showroom_wall", kv::Mesh::Box({30, 14, 0.4f}), backdrop, {0, 6, 6});
    Solid(nullptr, "Showroom_side_wall", kv::Mesh::Box({0.4f, 14, 30}), backdrop, {-7, 6, 0});
    auto stripe = kv::Material::Create("Showroom_stripe", kv::Color(0.9f, 0.4f, 0.05f, 1));
    stripe->emissive = true;
    stripe->emissionColor = kv::Color(0.8f, 0.32f, 0.04f, 1);
    // The wall is 0.4 thick around z = 6, so its near face is at 5.8. At 5.78 the strip stands
    // just proud of it, from about 5.76 to 5.80; set deeper it would vanish in the wall. The side
    // strip does the same at x = -6.78 against a face at -6.8.
    Solid(nullptr, "Showroom_stripe", kv::Mesh::Box({30, 0.035f, 0.035f}), stripe, {0, 0.9f, 5.78f});
    Solid(nullptr, "Showroom_stripe_side", kv::Mesh::Box({0.035f, 0.035f, 30}), stripe, {-6.78f, 0.9f, 0});

    auto metal = kv::Material::Create("Turntable_metal", kv::Color(0.3f, 0.32f, 0.36f, 1));
    metal->SetFloat("_Metallic", 0.9f);
    metal->SetFloat("_Glossiness", 0.7f);
    // 0.08 high and centred at 0.04, so the disc's top is at 0.08. The glowing ring and the
    // turntable object below use that same height; change them together.
    Solid(nullptr, "Turntable_base", kv::Mesh::Cylinder(1.55f, 0.08f, 64), metal, {0, 0.04f, 0});
    auto ring = kv::Material::Create("Turntable_ring", kv::Color(0.55f, 0.8f, 1, 1));
    ring->emissive = true;
    ring->emissionColor = kv::Color(0.35f, 0.7f, 1, 1);
    Solid(nullptr, "Turntable_ring", kv::Mesh::Torus(1.56f, 0.02f, 96, 8), ring, {0, 0.08f, 0});

    // A neon sign on the wall, blinking slowly.
    kv::GameObject* sign = kv::GameObject::Create("Neon_sign");
    // Slightly in front of the wall's face at z = 5.8, so the letters are not buried in it.
    sign->transform()->SetPosition({-3.2f, 1.9f, 5.75f});
    auto* text = sign->AddComponent<kv::TextMesh>();
    text->fontSize = 60;
    text->characterSize = 0.1f;
    text->anchor = kv::TextAnchor::MiddleCenter;
    text->alignment = kv::TextAlignment::Center;
    text->bold = true;
    auto* neon = sign->AddComponent<NeonLight>();
    neon->text = text;
    // The word goes to the NeonLight, not to the text component, whose own string is left unset
    // here.
    neon->text1 = "GARAGE";
    neon->color = kv::Color32(255, 120, 30, 255);
    neon->FlashTime = 1.6f;
    return backdrop;
}

}  // namespace

void Build_customize_bike_scene()
{
    auto backdrop = Build_showroom();

    kv::GameObject* camera = kv::GameObject::Create("Main Camera");
    camera->transform()->SetPosition({2.9f, 1.55f, -3.3f});
    // Aimed after the position is set, because the direction is worked out from where the camera
    // stands at that moment. The spot light below follows the same order.
    camera->transform()->LookAt(kv::Vector3{0.15f, 0.72f, 0});
    auto* cam = camera->AddComponent<kv::Camera>();
    cam->fieldOfView = 40;
    cam->clearFlags = kv::CameraClearFlags::SolidColor;
    cam->backgroundColor = kv::Color(0.02f, 0.02f, 0.04f, 1);

    kv::GameObject* sun = kv::GameObject::Create("Key_light");
    sun->transform()->SetEulerAngles({42, -35, 0});
    auto* key = sun->AddComponent<kv::Light>();
    // Bright enough that metallic paint shows its own hue in its highlights: the themes'
    // main colours are deep (Lambo yellow is 89, 87, 0) and only read as their names lit so.
    key->intensity = 1.9f;
    kv::RenderSettings::SetSun(key);
    kv::RenderSettings::SetAmbientIntensity(1.0f);
    Light_room_neutrally();
    kv::RenderSettings::SetReflectionIntensity(1.8f);
    kv::GameObject* spot_object = kv::GameObject::Create("Spot_light");
    // About 3.75 from its target (3.7 down and 0.6 along z), well within the range of 9.
    spot_object->transform()->SetPosition({0, 4.2f, -0.6f});
    spot_object->transform()->LookAt(kv::Vector3{0, 0.5f, 0});
    auto* spot = spot_object->AddComponent<kv::Light>();
    spot->type = kv::LightType::Spot;
    spot->intensity = 6.0f;
    spot->range = 9;
    spot->spotAngle = 55;
    spot->color = kv::Color(1, 0.96f, 0.9f, 1);

    // The bike turns slowly on its turntable while the player browses.
    kv::GameObject* turntable = kv::GameObject::Create("Turntable");
    // Raised to the top of the disc. The model's ground is its own y = 0, so the tyres rest on the
    // metal instead of sinking 0.08 into it.
    turntable->transform()->SetPosition({0, 0.08f, 0});
    turntable->AddComponent<rotatetesti>();
    kv::GameObject* bike = kv::GameObject::Create("Bike", turntable->transform());
    // A starting heading relative to the turntable. The spin is on the parent, so this offset
    // stays as it turns.
    bike->transform()->SetLocalEulerAngles({0, -20, 0});
    // The same set goes to the model and to the paint. With a second set, the customizer would
    // hold materials that no part of this bike wears.
    Bike_materials materials = Make_bike_materials("Player_bike");
    Bike_model model = Build_bike_model(bike, materials);
    // The paint is the star here: the rider steps off.
    model.Rider->SetActive(false);
    // A parked bike's readings, standing still and in neutral, as this scene adds nothing that
    // rides it.
    model.Speed_text->text = std::string("0");
    model.Gear_text->text = std::string("N");

    Add_bike_paint(bike, model, materials)->Background_material = backdrop;

    kv::GameObject* canvas = Menu_screen::Canvas("Customize_bike_canvas", false);
    Selection_layout layout;
    // The two arrows mirror each other, 96 in from either edge at mid-height, while the lock panel
    // and the swipe hint are both centred along the bottom, the panel above the hint.
    layout.lock_panel = At(0.5f, 0, 0, 196, 470, 88);
    layout.left_arrow = At(0, 0.5f, 96, 0, 110, 110);
    layout.right_arrow = At(1, 0.5f, -96, 0, 110, 110);
    layout.swipe_hint = At(0.5f, 0, 0, 110, 420, 48);
    Build_selection_screen(canvas, layout);
}
