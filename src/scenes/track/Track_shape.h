#pragma once
// Checks of a track's shape that need the sampled road: points too close, bends tighter than
// the road is wide, slopes too steep to ride, a road that overlaps itself, markers off the lap.
#include <string>

struct Track_data;

// The road's half width including the verge.
float Road_half_extent(float width, float verge);
// Empty when the track is fine, otherwise "<field>: <what is wrong>".
std::string Check_track_shape(const Track_data& track);
