#pragma once
// Choices of this run made on the command line, for the components that act on them.
#include <string>

#include "engine/core/Engine.h"

struct Run_options : kv::EngineModule {
    bool Autopilot = false;
    // With the autopilot and no length of run given: end the run once the race is done.
    bool Quit_after_race = false;
    // Game services other than the configured ones (tests, a local server); empty: configured.
    std::string Services_host;
    int Services_port = 0;

    static Run_options& Get() { return kv::Engine::Get().module<Run_options>(); }
};
