#pragma once
// A single-player race on a circuit: the track from its data file, the rider controls, the
// lap texts, the results panel, the finish-line lap key and the start-up.
#include <string>

#include "scenes/Track_builder.h"

Track_scene Build_lap_race_scene(const std::string& scene_name);
