#pragma once
// Starts a ride on the bike test ground: creates the bike at the spawn point, puts it in
// gear as the automatic controls would, and releases it at once (the ground has no lights).
#include <string>

#include "engine/core/Component.h"
#include "game/Object_names.h"

class Test_ground_start : public kv::Component {
    KV_COMPONENT(Test_ground_start)
public:
    std::string avatar = Object_names::Motorcycle_root;
    kv::GameObject* Spawn_point_1 = nullptr;
    kv::GameObject* Bike = nullptr;

    void Start() override;
};
