#pragma once

// Registers the pictures of the race screen with the sprite library: the rev dial's rings and
// ticks, round buttons, arrows and the pause mark. All white, so widgets tint them.
void Register_hud_art();
