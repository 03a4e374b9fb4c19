#include "race/Bike_network.h"

#include "bike/Accelaration.h"
#include "bike/Bike_turning.h"
#include "bike/Check_road.h"
#include "effects/Fps_count.h"
#include "engine/core/Engine.h"
#include "engine/core/Inspector.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/Game_manager.h"
#include "race/Cauge_scipt.h"
#include "race/Traffic_lights.h"

namespace {

void Show(kv::GameObject* object, bool shown)
{
    if (object) object->SetActive(shown);
}

}  // namespace

void Bike_network::Awake()
{
    game_manager = kv::FindObjectOfType<Game_manager>();
    traffic_lights = kv::FindObjectOfType<Traffic_lights>();
    cauge_script = kv::FindObjectOfType<Cauge_scipt>();
    bike_rigidbody = GetComponent<kv::Rigidbody>();
    accelaration = GetComponent<Accelaration>();
    bike_turning = GetComponent<Bike_turning>();
    check_road = GetComponent<Check_road>();
    fps_count = kv::FindObjectOfType<Fps_count>();
    if (Tail_particles) Tail_particles->Stop();

    // The online race sets up the local and the remote bike itself.
    if (game_manager && game_manager->Multiplayer_game) return;

    Show(Character, false);
    Show(Character_hands_only, true);
    Show(Moto_light_1, true);
    Show(Moto_light_2, true);
    Own_bike_instantiated();
    if (traffic_lights) traffic_lights->Start_countdown();
    SetEnabled(false);
}

void Bike_network::Own_bike_instantiated() { Show(gauge_canvas, true); }

void Bike_network::Inspect(kv::Inspector& in) { in.Field("startTime", startTime); }
