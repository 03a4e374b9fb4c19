#pragma once

// Grasfield raced without the lobby: Fast_connect makes the bike, through the room when the
// race is online, here otherwise.
void Build_fast_connect_scene();
