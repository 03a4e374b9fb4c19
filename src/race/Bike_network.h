#pragma once
// Decides, when a bike is created, what this copy is and switches its parts to match. In a
// single-player race: the rider's own view (hands only, lights on), the gauge shown, the
// start lights started; then it steps aside.
#include "engine/core/Component.h"

namespace kv {
class ParticleSystem;
class Rigidbody;
}  // namespace kv
class Accelaration;
class Bike_turning;
class Cauge_scipt;
class Check_road;
class Fps_count;
class Game_manager;
class Traffic_lights;

class Bike_network : public kv::Component {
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

    // Found on the bike or in the scene.
    kv::Rigidbody* bike_rigidbody = nullptr;
    Accelaration* accelaration = nullptr;
    Fps_count* fps_count = nullptr;
    Bike_turning* bike_turning = nullptr;
    Check_road* check_road = nullptr;
    Traffic_lights* traffic_lights = nullptr;
    Cauge_scipt* cauge_script = nullptr;
    Game_manager* game_manager = nullptr;
    double startTime = 0;

    void Own_bike_instantiated();

    void Awake() override;
    void Inspect(kv::Inspector& in) override;
};
