#pragma once
// Choices of this run made on the command line, for the components that act on them.
#include <string>

#include "engine/core/Engine.h"

struct Run_options : kv::EngineModule {
    bool Autopilot = false;
    // With the autopilot and no length of run given: end the run once the race is done.
    bool Quit_after_race = false;
    // The same for an online race, also when a script led the way there.
    bool Quit_after_online_race = false;
    // The room service to race through, "HOST:PORT"; empty for the configuration's.
    std::string Server;
    // Game services other than the configured ones (tests, a local server); empty: configured.
    std::string Services_host;
    int Services_port = 0;
    // A replay only checks a race: it signs in nowhere and reports nothing.
    bool Services_off = false;

    static Run_options& Get() { return kv::Engine::Get().module<Run_options>(); }
};
