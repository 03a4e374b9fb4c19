/*
 * Settles a replay as refused: the first decision stands, and the application is then told to
 * quit.
 */
#include "race/Race_replay.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"

void Race_replay::Refuse(std::string reason)
{
    if (Decided) return;
    Decided = true;
    Accepted = false;
    Reason = std::move(reason);
    kv::Log::Write("Replay refused: " + Reason);
    kv::Application::Quit();
}
