#pragma once
// Choices of this run made on the command line, for the components that act on them.
#include "engine/core/Engine.h"

struct Run_options : kv::EngineModule {
    bool Autopilot = false;

    static Run_options& Get() { return kv::Engine::Get().module<Run_options>(); }
};
