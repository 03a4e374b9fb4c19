/*
 * Shows the track's length, width and closed flag in the inspector.
 */
#include "race/Track_layout.h"

#include "engine/core/Inspector.h"

void Track_layout::Inspect(kv::Inspector& in)
{
    in.Field("Lap_length", Lap_length);
    in.Field("Road_width", Road_width);
    in.Field("Closed", Closed);
}
