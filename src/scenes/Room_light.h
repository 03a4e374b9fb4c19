#pragma once
// The light of an indoor stage (the bike showroom, the loot box room): its ambient and
// reflections come from a neutral, slightly warm room instead of the default blue sky, so
// paint reads as its own colour under them.
void Light_room_neutrally();
