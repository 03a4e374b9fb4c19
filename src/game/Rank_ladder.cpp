/*
 * Looks up the award of a rank and books it on a walk from rank 5 to 1.
 */
#include "game/Rank_ladder.h"

#include "game/Game_manager.h"

namespace Rank_ladder {

int Win_award(int rank)
{
    switch (rank) {
        case 5: return 100;
        case 4: return 80;
        case 3: return 40;
        case 2: return 20;
        case 1: return 10;
        default: return 0;
    }
}

void Award_win_points(Game_manager& game_manager)
{
    // The rank is read afresh at each step, so a win that lifts 5 to 4 books 100 and then 80.
    for (int rank = 5; rank >= 1; --rank)
        if (game_manager.Multiplayer_rank == rank) game_manager.Level_system_add_points(Win_award(rank));
}

}  // namespace Rank_ladder
