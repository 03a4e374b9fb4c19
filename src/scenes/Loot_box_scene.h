#pragma once

// The loot box screen: the chest, the prize, the stock and the video refill.
void Build_loot_box_scene();
// The burst copied where the chest opens.
void Register_loot_box_templates();
