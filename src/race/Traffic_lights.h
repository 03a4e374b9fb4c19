#pragma once
// The start-light gantry. For now it holds what the bike reads when it is released: the
// moment of green on the shared clock. The lamp sequences come with the race start work.
#include "engine/core/Component.h"

class Traffic_lights : public kv::Component {
    KV_COMPONENT(Traffic_lights)
public:
    double Start_time = 0;
    bool Sequence_started = false;
    bool Network_countdown_started = false;
    int Traffic_ligths_network_phase = 0;
    float light_delay = 4;
    double Timer_offset = 4.0;

    void Start() override;
    void Inspect(kv::Inspector& in) override;
};
