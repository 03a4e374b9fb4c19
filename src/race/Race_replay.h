#pragma once
// A race driven by an input log instead of the controls, and what came of it: the replay
// side of Race_input_recorder. Set before the race scene loads.
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "race/Race_input.h"

struct Race_replay : kv::EngineModule {
    std::optional<Race_input> Log;

    // Filled in once the replay has decided.
    bool Decided = false;
    bool Accepted = false;
    std::string Reason;  // why it was refused
    float Total_time = 0;
    std::vector<float> Lap_ends;

    void Refuse(std::string reason);
    static Race_replay& Get() { return kv::Engine::Get().module<Race_replay>(); }
};
