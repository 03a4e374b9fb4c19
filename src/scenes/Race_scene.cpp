#include "scenes/Race_scene.h"

#include "effects/ChangeSkybox.h"
#include "effects/Fps_count.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/FindObjectOfType.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/Game_manager.h"
#include "game/Object_names.h"
#include "game/Run_options.h"
#include "online/Check_if_players_ready.h"
#include "race/Autopilot.h"
#include "race/Camera_scipt.h"
#include "race/Game_network_manager.h"
#include "race/Lap_finished.h"
#include "race/Traffic_lights.h"
#include "scenes/Bike_presentation.h"
#include "scenes/Finished_panel_ui.h"
#include "scenes/Race_hud.h"
#include "scenes/Sound_clips.h"
#include "scenes/Track_builder.h"
#include "scenes/track/Race_markers.h"
#include "scenes/Ui_builder.h"

using kv::GameObject;
using kv::Vector3;

namespace {

GameObject* Part(GameObject* parent, const char* name, std::shared_ptr<kv::Mesh> mesh, Vector3 local, Vector3 scale,
                 kv::Color color)
{
    GameObject* o = GameObject::Create(name, parent->transform());
    o->transform()->SetLocalPosition(local);
    o->transform()->SetLocalScale(scale);
    auto* r = o->AddComponent<kv::MeshRenderer>();
    r->mesh = std::move(mesh);
    r->SetSharedMaterial(kv::Material::Create(name, color));
    return o;
}

GameObject* Lamp(GameObject* gantry, const char* name)
{
    kv::Transform* t = gantry->transform()->Find(name);
    return t ? t->gameObject() : nullptr;
}

}  // namespace

GameObject* Build_simple_gantry(GameObject* spawn_point)
{
    GameObject* gantry = GameObject::Create(Object_names::Traffic_lights);
    if (spawn_point) {
        kv::Transform* s = spawn_point->transform();
        gantry->transform()->SetPosition(s->position() + s->forward() * 14.0f);
        gantry->transform()->SetRotation(s->rotation());
    }
    auto box = kv::Mesh::Box();
    kv::Color steel{0.55f, 0.57f, 0.6f};
    for (float side : {-1.0f, 1.0f}) {
        GameObject* post = Part(gantry, side < 0 ? "Gantry_post_left" : "Gantry_post_right", box, {side * 7, 3.5f, 0},
                                {0.4f, 7, 0.4f}, steel);
        post->tag = "Obstacle";
        post->AddComponent<kv::BoxCollider>();
    }
    Part(gantry, "Gantry_beam", box, {0, 7.3f, 0}, {14.4f, 0.6f, 0.5f}, steel);
    Add_start_lamps(gantry, 7.0f);
    return gantry;
}

void Wire_traffic_lights(GameObject* gantry)
{
    gantry->AddComponent<kv::AudioSource>();
    auto* lights = gantry->AddComponent<Traffic_lights>();
    lights->beep1 = Sound_clips::Start_beep();
    lights->beep2 = Sound_clips::Go_beep();
    lights->Red = Lamp(gantry, "Red");
    lights->Yellow_1 = Lamp(gantry, "Yellow_1");
    lights->Yellow_2 = Lamp(gantry, "Yellow_2");
    lights->Green = Lamp(gantry, "Green");
}

void Add_day_and_night(const Track_scene& track)
{
    auto* sky = GameObject::Create("Sky_by_the_clock")->AddComponent<ChangeSkybox>();
    sky->skyboxDay = track.sky_day;
    sky->skyboxNight = track.sky_night;
    sky->sunLight = track.sun;
    sky->moon = track.moon;
    if (track.spot) sky->spot = track.spot->GetComponent<kv::Light>();
}

Race_scene Add_race(const Track_scene& track)
{
    Race_scene race;
    race.game_network_manager = GameObject::Create("Game_network_manager");
    // Starts first, so that the bike exists when the race screen's parts start.
    race.game_network_manager->AddComponent<Game_network_manager>()->SetExecutionOrder(-1);
    // The online start handshake; idle in a single-player race.
    race.game_network_manager->AddComponent<Check_if_players_ready>();

    race.traffic_lights = track.traffic_lights ? track.traffic_lights : GameObject::Find(Object_names::Traffic_lights);
    if (!race.traffic_lights) race.traffic_lights = Build_simple_gantry(track.spawn_point);
    Wire_traffic_lights(race.traffic_lights);

    race.camera = track.camera ? track.camera : GameObject::Find("Main Camera");
    if (!race.camera) {
        race.camera = GameObject::Create("Main Camera");
        race.camera->AddComponent<kv::Camera>()->fieldOfView = 60;
    }
    auto* chase = race.camera->AddComponent<Camera_scipt>();
    // Close behind and a little above, and quick to follow: at racing speed a slow follow
    // would add its own lag to the distance and leave the bike small on the screen.
    chase->Follow_distance = 5.0f;
    chase->Follow_height = 2.0f;
    chase->Follow_smooth = 0.05f;
    // Looking down onto the bike keeps it above the rev gauge at the bottom of the screen.
    chase->Follow_pitch = 17.0f;

    race.fps_counter = GameObject::Create("Fps_counter");
    race.fps_counter->AddComponent<Fps_count>();

    Race_hud hud = Build_race_hud();
    // A map without a finish line has no laps to count.
    if (!track.finish_line) hud.Lap_text_ui->GetComponent<kv::Text>()->text = "FREE RIDE";
    Add_turning_bar(hud.canvas);
    for (GameObject* sign : track.turn_signs) Add_turn_sign(sign);
    Add_day_and_night(track);
    Build_finished_panel(Ui_builder::Canvas("Results_canvas", 20));

    // The development lap key: the finish-line form of the lap counter on an object with no
    // trigger of its own, so that only the held A key completes laps with it.
    GameObject::Create("Lap_finished_key")->AddComponent<Lap_finished>();
    // The rider bot; it rides only when the run asks for it.
    auto* autopilot = GameObject::Create("Autopilot")->AddComponent<Autopilot>();
    const Run_options& run = Run_options::Get();
    const auto* game_manager = kv::FindObjectOfType<Game_manager>();
    const bool online = game_manager && game_manager->Multiplayer_game;
    autopilot->Active = run.Autopilot;
    autopilot->Quit_after_race = run.Quit_after_race || (online && run.Quit_after_online_race);
    return race;
}

void Build_race_scene(const std::string& scene_name)
{
    Track_scene track = Build_track_scene(scene_name);
    if (track.built) Add_race(track);
}
