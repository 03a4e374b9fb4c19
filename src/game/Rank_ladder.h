#pragma once
// The win award of the online ranks, on top of the ladder of Game_manager.
class Game_manager;

namespace Rank_ladder {

// Points a win brings at this rank: Bronze 100, Silver 80, Gold 40, Platinium 20, Diamond 10.
int Win_award(int rank);
// Books a win's points: the award of the rank, and when that promotes, the award of the new
// rank too (each rank is checked once, from the bottom up).
void Award_win_points(Game_manager& game_manager);

}  // namespace Rank_ladder
