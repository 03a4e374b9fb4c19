/*
 * Picks a picture once, at start, from the local hour: 8 to 19 shows day, the other hours night.
 */
#include "game/DayAndNightLoadingScreen.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Inspector.h"

void DayAndNightLoadingScreen::Start()
{
    hour = static_cast<float>(kv::Application::localTime().hour);
    // Later rules override earlier ones: 8 counts as day, 20 as night.
    if (hour <= 8) day = false;
    if (hour >= 8 && hour <= 20) day = true;
    if (hour >= 20) day = false;
    // Neither picture is ever switched off here, so both have to start hidden.
    if (hour >= 20 || !day)
        imageNight->SetActive(true);
    else
        imageDay->SetActive(true);
}

void DayAndNightLoadingScreen::Inspect(kv::Inspector& in)
{
    in.Field("hour", hour);
    in.Field("day", day);
}
