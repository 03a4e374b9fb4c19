#pragma once

// The online lobby: the record and rank, the name, mode, track and room, and the race button.
void Build_launcher_scene();
