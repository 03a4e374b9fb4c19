#pragma once
// Decides, when a bike is created, what this copy is and switches its parts to match:
//   single-player: the rider's own view (hands only, lights on), the gauge shown, the start
//                  lights started; then it steps aside.
//   online, ours:  the same view; it stays on to hear the start, colour and chat events.
//   online, theirs: a shell moved only by the room's pose stream: full rider, no physics,
//                  no colliders, no gauge, camera or sounds; tagged as an obstacle.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "sdk/multiplayer/RoomCallbacks.h"

namespace kv {
class Collider;
class ParticleSystem;
class Rigidbody;
namespace sdk {
class NetworkView;
}
}  // namespace kv
class Accelaration;
class Bike_customizer;
class Bike_turning;
class Cauge_scipt;
class Check_road;
class Checkpoint_system;
class Fps_count;
class Game_manager;
class Ghost_recorder;
class Motorcycle_sounds;
class RotateWheels;
class Traffic_lights;

class Bike_network : public kv::Component, public kv::sdk::EventReceiver {
    KV_COMPONENT(Bike_network)
public:
    // Set in the template.
    kv::GameObject* bike_camera = nullptr;
    kv::GameObject* gauge_canvas = nullptr;
    kv::GameObject* Character = nullptr;
    kv::GameObject* Character_hands_only = nullptr;
    kv::GameObject* Moto_light_1 = nullptr;
    kv::GameObject* Moto_light_2 = nullptr;
    kv::ParticleSystem* Tail_particles = nullptr;
    kv::Collider* collider1 = nullptr;
    kv::Collider* collider2 = nullptr;
    kv::Collider* collider3 = nullptr;
    kv::Collider* collider4 = nullptr;
    // The bike's paint, and how it paints the opponent's colour theme on the other bike.
    Bike_customizer* bike_customizer = nullptr;
    std::function<void(int theme)> Set_player2_colors;

    // Found on the bike or in the scene.
    kv::sdk::NetworkView* phview = nullptr;
    kv::Rigidbody* bike_rigidbody = nullptr;
    Accelaration* accelaration = nullptr;
    Fps_count* fps_count = nullptr;
    Bike_turning* bike_turning = nullptr;
    Check_road* check_road = nullptr;
    Motorcycle_sounds* motorcycle_sounds = nullptr;
    Ghost_recorder* ghost_recorder = nullptr;
    Checkpoint_system* check_point_system = nullptr;
    RotateWheels* rotateWheels = nullptr;
    Traffic_lights* traffic_lights = nullptr;
    Cauge_scipt* cauge_script = nullptr;
    Game_manager* game_manager = nullptr;
    double startTime = 0;
    // A second start event in one race is logged and ignored, so the race is booked once.
    bool Race_started = false;

    void Own_bike_instantiated();
    void Send_colors();
    void SendChatMessage(const std::string& chatMessage);
    void OnEvent(const kv::sdk::EventData& event) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Inspect(kv::Inspector& in) override;

private:
    void Single_player_bike();
    void Local_online_bike();
    void Remote_online_bike();
    void Start_event();
};
