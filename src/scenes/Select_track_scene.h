#pragma once

// The track screen: one track at a time, its preview, best times, lock and price.
void Build_select_track_scene();
