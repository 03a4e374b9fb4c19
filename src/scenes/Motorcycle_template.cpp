#include "scenes/Motorcycle_template.h"

#include "bike/Accelaration.h"
#include "bike/Bike_turning.h"
#include "bike/Check_road.h"
#include "bike/RotateWheels.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/Object_names.h"
#include "menus/Bike_customizer.h"
#include "race/Bike_network.h"
#include "race/Cauge_scipt.h"
#include "race/Checkpoint_system.h"
#include "race/Ghost_recorder.h"
#include "race/Race_input_recorder.h"
#include "scenes/Bike_model.h"
#include "scenes/Bike_paint.h"
#include "scenes/Bike_presentation.h"
#include "scenes/Duel_hud.h"
#include "scenes/Race_hud.h"

namespace {

kv::GameObject* Child(kv::GameObject* parent, const char* name, kv::Vector3 local = {})
{
    kv::GameObject* object = kv::GameObject::Create(name, parent->transform());
    object->transform()->SetLocalPosition(local);
    return object;
}

// Shown for the tumble: a burst of sparks off the frame, then dust thrown up as it rolls.
kv::GameObject* Build_crash_particles(kv::GameObject* root)
{
    kv::GameObject* particles = Child(root, "Crash_particles", {0, 0.5f, 0});
    kv::GameObject* sparks_object = Child(particles, "Sparks");
    sparks_object->transform()->SetLocalEulerAngles({-70, 0, 0});  // up and back
    auto* sparks = sparks_object->AddComponent<kv::ParticleSystem>();
    sparks->duration = 3;
    sparks->loop = false;
    sparks->rateOverTime = 40;
    sparks->bursts = {{0, 80}};
    sparks->startLifetime = 0.7f;
    sparks->startLifetimeRandom = 0.4f;
    sparks->startSpeed = 9;
    sparks->startSpeedRandom = 5;
    sparks->startSize = 0.09f;
    sparks->startSizeRandom = 0.04f;
    sparks->startColor = kv::Color(1, 0.85f, 0.4f, 1);
    sparks->colorOverLifetimeEnd = kv::Color(1, 0.3f, 0.05f, 0);
    sparks->gravityModifier = 1;
    sparks->shapeAngle = 60;
    sparks->shapeRadius = 0.3f;
    sparks->additive = true;
    kv::GameObject* dust_object = Child(particles, "Dust", {0, -0.4f, 0});
    dust_object->transform()->SetLocalEulerAngles({-90, 0, 0});
    auto* dust = dust_object->AddComponent<kv::ParticleSystem>();
    dust->duration = 3;
    dust->loop = false;
    dust->rateOverTime = 30;
    dust->bursts = {{0, 25}};
    dust->startLifetime = 1.6f;
    dust->startLifetimeRandom = 0.6f;
    dust->startSpeed = 2.5f;
    dust->startSpeedRandom = 1.5f;
    dust->startSize = 0.9f;
    dust->startSizeRandom = 0.4f;
    dust->startColor = kv::Color(0.62f, 0.55f, 0.45f, 0.55f);
    dust->colorOverLifetimeEnd = kv::Color(1, 1, 1, 0);
    dust->sizeOverLifetimeEnd = 2.6f;
    dust->gravityModifier = -0.05f;
    dust->shapeAngle = 70;
    dust->shapeRadius = 0.6f;
    particles->SetActive(false);
    return particles;
}

// The wheel spin turns the front wheel about its own z axis; the model's wheels roll about
// x. A carrier turned a quarter about the vertical gives the front wheel such an axis.
void Spin_front_wheel_about_its_axle(RotateWheels* spin)
{
    if (!spin || !spin->wheel1) return;
    kv::Transform* wheel = spin->wheel1;
    kv::GameObject* carrier = kv::GameObject::Create("Front_wheel_spin", wheel->parent());
    carrier->transform()->SetLocalPosition(wheel->localPosition());
    carrier->transform()->SetLocalRotation(wheel->localRotation() * kv::Quaternion::Euler(0, 90, 0));
    wheel->SetParent(carrier->transform(), true);
    spin->wheel1 = carrier->transform();
}

}  // namespace

kv::GameObject* Build_motorcycle_root()
{
    // The origin sits where the tyres meet the road, so that the road check's ray, which
    // reaches half a unit below it, always finds the surface the bike stands on.
    kv::GameObject* root = kv::GameObject::Create(Object_names::Motorcycle_root);
    root->tag = "Bike";

    auto* body = root->AddComponent<kv::Rigidbody>();
    body->mass = 220;         // bike and rider, kg
    body->drag = 0;           // the drive law sets the road speed itself
    body->angularDrag = 5;    // what the respawn restores after a tumble
    body->maxAngularVelocity = 7;

    // The wheels, the frame, the rider. The wheels are short capsules lying along the bike:
    // their flat underside glides over the joins between road faces, where a ball would
    // catch on the next face's edge at speed and kick the bike up.
    auto* front = Child(root, "collider1")->AddComponent<kv::CapsuleCollider>();
    front->SetCenter({0, 0.31f, 0.62f});
    front->SetRadius(0.31f);
    front->SetHeight(1.0f);
    front->SetDirection(2);
    auto* rear = Child(root, "collider2")->AddComponent<kv::CapsuleCollider>();
    rear->SetCenter({0, 0.31f, -0.62f});
    rear->SetRadius(0.31f);
    rear->SetHeight(1.0f);
    rear->SetDirection(2);
    auto* frame = Child(root, "collider3")->AddComponent<kv::BoxCollider>();
    frame->SetCenter({0, 0.78f, 0});
    frame->SetSize({0.36f, 0.5f, 1.3f});
    auto* rider = Child(root, "collider4")->AddComponent<kv::CapsuleCollider>();
    rider->SetCenter({0, 1.28f, -0.25f});
    rider->SetRadius(0.22f);
    rider->SetHeight(0.9f);

    // The visible bike pivots about the rear contact patch in a wheelie.
    kv::GameObject* helper = Child(root, "Wheelie_helper", {0, 0, -0.70f});
    Child(helper, "Bike_model", {0, 0, 0.70f});
    Bike_materials paint = Make_bike_materials("Player_bike");
    // Only ever seen: without a window the bike rides without its model, as the ghost does.
    Bike_model model = kv::Application::presentationOff() ? Bike_model{} : Build_bike_model(helper, paint);
    // Painted from the player's chosen theme as it wakes (or the opponent's, online).
    Add_bike_paint(root, model, paint);

    kv::GameObject* camera_parent = Child(root, "Camera_parent_object");
    kv::GameObject* camera = Child(camera_parent, "Bike_camera", {0, 1.7f, -3.4f});

    // A faint trail behind the other rider's bike, so it is seen coming in the mirrors' place.
    kv::GameObject* tail = Child(root, "Tail_particles", {0, 0.45f, -1.05f});
    tail->transform()->SetLocalEulerAngles({0, 180, 0});
    auto* trail = tail->AddComponent<kv::ParticleSystem>();
    trail->playOnAwake = false;
    trail->startLifetime = 0.6f;
    trail->startSpeed = 1.5f;
    trail->startSize = 0.18f;
    trail->sizeOverLifetimeEnd = 3.0f;
    trail->rateOverTime = 30;
    trail->shapeAngle = 10;
    trail->startColor = kv::Color(0.85f, 0.88f, 0.95f, 0.35f);
    trail->colorOverLifetimeEnd = kv::Color(1, 1, 1, 0);

    kv::GameObject* particles = Build_crash_particles(root);

    // Ahead of every reader of the controls, so it logs (or replays) what they read.
    root->AddComponent<Race_input_recorder>()->SetExecutionOrder(-2);
    auto* check_road = root->AddComponent<Check_road>();
    // Steps first, so that the drive and the lean see this step's contact.
    check_road->SetExecutionOrder(-1);
    check_road->Crash_particles = particles;
    // A fall loses most of its speed over the three seconds of the tumble.
    check_road->Tumble_drag = 1.0f;

    auto* drive = root->AddComponent<Accelaration>();
    // Sixth gear tops out near 279 km/h at 12000 rpm; first at about 98 km/h.
    drive->Final_drive_ratio = 5.4f;
    drive->Tyre_diameter = 0.6f;
    drive->Motorcycle_mass = 220;
    // Launch slip (above 40 percent) from 14 up to about 39 km/h in first gear.
    drive->Friction = 1.5f;
    drive->com = {0, 0, 0};
    // Peak torque at 9500 rpm and falling after it, so that each upshift pays off before
    // the red line and the shift hint comes in every gear.
    drive->Torque_map_1 = kv::AnimationCurve::Smooth({{0, 85},
                                                      {2, 95},
                                                      {4, 110},
                                                      {6, 125},
                                                      {8, 138},
                                                      {9.5f, 140},
                                                      {11, 130},
                                                      {12, 115},
                                                      {13, 95},
                                                      {15, 70}});

    auto* turning = root->AddComponent<Bike_turning>();
    turning->bike_camera = camera;
    turning->Camera_parent_object = camera_parent;
    turning->Wheelie_helper = helper;
    // Lifts the front to the balance point at -20 degrees in half a second.
    turning->wheelie_intensivity = 40;

    auto* gauge = root->AddComponent<Cauge_scipt>();
    kv::GameObject* gauge_canvas = Build_gauge_canvas(root, *gauge);
    Build_duel_hud(gauge_canvas, *gauge);
    root->AddComponent<Ghost_recorder>()->Ghost_template = "Ghost_bike";
    root->AddComponent<Checkpoint_system>();
    Add_bike_presentation(root);
    Spin_front_wheel_about_its_axle(root->GetComponent<RotateWheels>());

    // Last, so that it meets the bike complete when it decides what this copy is.
    auto* network = root->AddComponent<Bike_network>();
    network->bike_camera = camera;
    network->gauge_canvas = gauge_canvas;
    network->Character = model.Rider;
    network->Character_hands_only = model.Hands;
    network->Moto_light_1 = model.Headlight;
    network->Moto_light_2 = model.Tail_light;
    network->Tail_particles = trail;
    network->collider1 = front;
    network->collider2 = rear;
    network->collider3 = frame;
    network->collider4 = rider;
    Bike_customizer* paint_job = root->GetComponent<Bike_customizer>();
    network->bike_customizer = paint_job;
    network->Set_player2_colors = [paint_job](int theme) { paint_job->Set_player2_colors(theme); };
    return root;
}
