#include "race/Traffic_lights.h"

#include "engine/core/Inspector.h"

void Traffic_lights::Start()
{
    light_delay = 4;
    Timer_offset = 4.0;
}

void Traffic_lights::Inspect(kv::Inspector& in)
{
    in.Field("Start_time", Start_time);
    in.Field("Sequence_started", Sequence_started);
    in.Field("Network_countdown_started", Network_countdown_started);
    in.Field("Traffic_ligths_network_phase", Traffic_ligths_network_phase);
    in.Field("light_delay", light_delay);
    in.Field("Timer_offset", Timer_offset);
}
