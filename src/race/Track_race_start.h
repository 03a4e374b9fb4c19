#pragma once
// Starts a single-player race on a circuit until the networked start-up takes over:
// creates the bike at the spawn point, hands it the lap widgets of the scene, puts it in
// gear as the automatic controls would, and releases it when the start lights would turn
// green.
#include <string>

#include "engine/core/Component.h"

class Lap_finished;

class Track_race_start : public kv::Component {
    KV_COMPONENT(Track_race_start)
public:
    std::string avatar = "Motorcycle_root";
    // The start lights' sequence: 3 s, 1.5 s and 1.5 s to green.
    float Green_delay = 6;
    kv::GameObject* Spawn_point_1 = nullptr;
    kv::GameObject* Bike = nullptr;
    Lap_finished* lap_finished = nullptr;  // set in the scene, may be missing
    bool Green = false;

    void Start() override;
    void Inspect(kv::Inspector& in) override;

private:
    kv::Coroutine Lights();
};
