/*
 * Sets up one motorcycle for its part in the race and handles the room's events for it. Awake
 * gathers the components, then picks one of three set-ups: single player, the player's own bike
 * online, or the copy of the other rider's bike. Only the own online bike leaves this component
 * enabled. From then on events arrive through OnEvent, and the first start event runs the
 * countdown, sends the bike colour and books the race.
 */
#include "race/Bike_network.h"

#include "bike/Accelaration.h"
#include "bike/Bike_turning.h"
#include "bike/Check_road.h"
#include "bike/Motorcycle_sounds.h"
#include "bike/RotateWheels.h"
#include "effects/Fps_count.h"
#include "engine/core/FindObjectOfType.h"
#include "engine/core/Inspector.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/Game_manager.h"
#include "race/Room_events.h"
#include "race/Cauge_scipt.h"
#include "race/Checkpoint_system.h"
#include "race/Ghost_recorder.h"
#include "race/Traffic_lights.h"
#include "sdk/multiplayer/NetworkView.h"
#include "sdk/multiplayer/RealtimeClient.h"

namespace {

// Show switches a whole object and Switch a single component. Both accept null, so a bike lacking
// a part still gets through its set-up.
void Show(kv::GameObject* object, bool shown)
{
    if (object) object->SetActive(shown);
}

void Switch(kv::Component* component, bool on)
{
    if (component) component->SetEnabled(on);
}

// The find-by-name look-ups of the race (start lights, gauge, camera, rider bot) mean the
// player's own bike; the other rider's copy goes by a name of its own.
const char* const Remote_bike_name = "Motorcycle_root(Opponent)";

}  // namespace

void Bike_network::Awake()
{
    game_manager = kv::FindObjectOfType<Game_manager>();
    traffic_lights = kv::FindObjectOfType<Traffic_lights>();
    // This bike's own gauge: the other rider's copy carries one too, and only that one is
    // switched off.
    cauge_script = GetComponent<Cauge_scipt>();
    phview = GetComponent<kv::sdk::NetworkView>();
    rotateWheels = GetComponent<RotateWheels>();
    bike_rigidbody = GetComponent<kv::Rigidbody>();
    accelaration = GetComponent<Accelaration>();
    bike_turning = GetComponent<Bike_turning>();
    check_road = GetComponent<Check_road>();
    motorcycle_sounds = GetComponent<Motorcycle_sounds>();
    ghost_recorder = GetComponent<Ghost_recorder>();
    check_point_system = GetComponent<Checkpoint_system>();
    fps_count = kv::FindObjectOfType<Fps_count>();
    // Stopped for every bike first; the other rider's copy starts them again.
    if (Tail_particles) Tail_particles->Stop();

    // No game manager counts as single player. In a multiplayer game a bike without a network view
    // is treated as the player's own.
    if (!(game_manager && game_manager->Multiplayer_game))
        Single_player_bike();
    else if (phview && !phview->IsMine())
        Remote_online_bike();
    else
        Local_online_bike();
}

void Bike_network::Single_player_bike()
{
    Show(Character, false);
    Show(Character_hands_only, true);
    Show(Moto_light_1, true);
    Show(Moto_light_2, true);
    Switch(phview, false);
    Own_bike_instantiated();
    // Offline the countdown starts right away; online it waits for the start event.
    if (traffic_lights) traffic_lights->Start_countdown();
    Switch(rotateWheels, false);
    // Nothing is received from a room in a single player race, so this component has no more to
    // do.
    SetEnabled(false);
}

void Bike_network::Local_online_bike()
{
    Own_bike_instantiated();
    Show(Character, false);
    Show(Character_hands_only, true);
    Show(Moto_light_1, true);
    Show(Moto_light_2, true);
    if (Tail_particles) Tail_particles->Stop();
    // The simulated bike's wheels turn with the model; the steady spin is for the other one.
    Switch(rotateWheels, false);
}

void Bike_network::Remote_online_bike()
{
    gameObject()->name = Remote_bike_name;
    gameObject()->tag = "Obstacle";
    if (Tail_particles) Tail_particles->Play();
    Switch(cauge_script, false);
    Show(gauge_canvas, false);
    // With no gravity, forces or contacts acting on it, the physics neither moves this copy nor
    // lets it push the player's bike.
    if (bike_rigidbody) {
        bike_rigidbody->useGravity = false;
        bike_rigidbody->isKinematic = true;
        bike_rigidbody->detectCollisions = false;
    }
    // Engine, steering, road checks, sounds, ghost recording and checkpoints belong to a bike
    // ridden on this device. Left on, they would run a second time for the copy.
    Switch(accelaration, false);
    Switch(fps_count, false);
    if (bike_camera) Switch(bike_camera->GetComponent<kv::Camera>(), false);
    Switch(bike_turning, false);
    Switch(check_road, false);
    Switch(motorcycle_sounds, false);
    Switch(ghost_recorder, false);
    Switch(check_point_system, false);
    Switch(traffic_lights, true);
    // The reverse of the player's own bike: the full rider is seen from outside, while the
    // hands-only model is hidden.
    Show(Character, true);
    Show(Character_hands_only, false);
    Show(Moto_light_1, false);
    Show(Moto_light_2, false);
    for (kv::Collider* collider : {collider1, collider2, collider3, collider4}) Switch(collider, false);
    SetEnabled(false);
}

// Registration follows the enabled state, so the client does not keep calling a receiver that has
// been switched off.
void Bike_network::OnEnable() { kv::sdk::RealtimeClient::Instance().AddEventReceiver(this); }

void Bike_network::OnDisable() { kv::sdk::RealtimeClient::Instance().RemoveEventReceiver(this); }

void Bike_network::Own_bike_instantiated() { Show(gauge_canvas, true); }

void Bike_network::OnEvent(const kv::sdk::EventData& event)
{
    const kv::sdk::Payload& payload = event.CustomData;
    // Each payload is checked for being empty before its first value is read. A value of another
    // type makes get_if return null, and the event is then ignored.
    switch (event.Code) {
        case Room_events::Chat:
            if (auto* text = payload.empty() ? nullptr : std::get_if<std::string>(&payload[0]))
                if (cauge_script) cauge_script->receiveMessage(*text);
            break;
        case Room_events::Colour:
            if (auto* theme = payload.empty() ? nullptr : std::get_if<std::int32_t>(&payload[0]))
                if (Set_player2_colors) Set_player2_colors(*theme);
            break;
        case Room_events::Start: Start_event(); break;
        default: break;
    }
}

void Bike_network::Start_event()
{
    // Both clients may send a start; only the first one counts, or the race would be paid
    // and booked twice and the lights restarted.
    if (Race_started) {
        kv::Log::Write("Received another start event; the race has started already");
        return;
    }
    // Set before anything is booked, so a repeated start event finds it true and returns early.
    Race_started = true;
    // The room client's clock is read once, and the lights count down from that moment.
    startTime = kv::sdk::RealtimeClient::Time();
    if (traffic_lights) traffic_lights->Start_network_countdown(startTime);
    if (cauge_script) cauge_script->Show_playernames();
    Send_colors();
    if (game_manager) {
        // The race is booked as lost at the start and saved at once, so leaving midway keeps the
        // loss. With 3 tokens and 10 losses, the save holds 2 tokens and 11 losses, and 20 points
        // fewer are asked of the level system.
        game_manager->Level_system_add_points(-20);
        game_manager->Multiplayer_losses += 1;
        game_manager->Multiplayer_tokens -= 1;
        game_manager->Save();
    }
    kv::Log::Write("Received event 1 to start counting");
}

void Bike_network::Send_colors()
{
    // Colour 1 is sent when there is no game manager. OnEvent reads the value back as a 32-bit
    // integer, so the type sent must stay the same.
    const int theme = game_manager ? game_manager->Selected_bike_color : 1;
    kv::sdk::RealtimeClient::Instance().RaiseEvent(Room_events::Colour, {theme});
}

void Bike_network::SendChatMessage(const std::string& chatMessage)
{
    kv::sdk::RaiseEventOptions to_all;
    // All includes the sender, so the player's own message also comes back through OnEvent and is
    // shown by the same code as the opponent's.
    to_all.Receivers = kv::sdk::ReceiverGroup::All;
    kv::sdk::RealtimeClient::Instance().RaiseEvent(Room_events::Chat, {chatMessage}, to_all);
}

void Bike_network::Inspect(kv::Inspector& in)
{
    in.Field("startTime", startTime);
    in.Field("Race_started", Race_started);
}
