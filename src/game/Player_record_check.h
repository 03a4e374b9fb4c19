#pragma once
// A save file can parse and still not fit the game: a short list crashes the screen that
// indexes it, a negative count or a time of NaN shows nonsense. A loaded record is brought
// back into shape field by field before the game uses it.
#include <string>
#include <vector>

#include "game/PlayerData.h"

// Puts every field of `loaded` inside the shape of `fallback`: lists get fallback's lengths
// (missing entries are taken from it, extra ones dropped), values outside the game's ranges
// are replaced by fallback's or clamped. Returns one line per field repaired; empty when the
// record was sound.
std::vector<std::string> Repair_player_record(PlayerData& loaded, const PlayerData& fallback);
