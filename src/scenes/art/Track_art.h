#pragma once

// Registers the track previews ("track_preview_1" … "track_preview_5") and the small icons
// of the selection, loot box and challenge screens with the sprite library.
void Register_track_art();
