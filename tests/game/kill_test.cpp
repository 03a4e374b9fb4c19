// The save and the ghost survive the app being killed at any moment: a child process saves
// both in a loop and is killed with SIGKILL at random moments; every file left parses and
// holds a value the child wrote, never a torn one and never an older one.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "engine/core/Files.h"
#include "game/Game_manager.h"
#include "race/Ghost_data.h"
#include "support/Game_fixture.h"

namespace {

class Killed_while_saving : public Game_fixture {
protected:
    static constexpr int Kills = 200;

    int Saved_coins() const { return PlayerData::Deserialize(*kv::Files::Read(Data_path("playerInfo_8.dat"))).Coins; }
    // A ghost of n samples, every value n: a mix of two writes shows at once.
    static Ghost_data Ghost_of(int n)
    {
        Ghost_data g;
        for (auto* list : {&g.best_position_x, &g.best_position_y, &g.best_position_z, &g.best_rotation_x, &g.best_rotation_y,
                           &g.best_rotation_z, &g.best_rotation_w})
            list->assign(static_cast<size_t>(n), static_cast<float>(n));
        return g;
    }
    [[noreturn]] void Save_forever(int from)
    {
        for (int n = from + 1;; ++n) {
            Manager()->Coins = n;
            Manager()->Save();
            kv::Files::WriteAtomically(Data_path("ghost.dat"), Ghost_of(n % 500 + 1).Serialize());
        }
    }
};

}  // namespace

TEST_F(Killed_while_saving, EveryFileLeftIsWholeAndNoOlderThanBefore)
{
    Boot();
    Manager()->Coins = 0;
    Manager()->Save();
    kv::Files::WriteAtomically(Data_path("ghost.dat"), Ghost_of(1).Serialize());
    std::mt19937 rng(19);
    std::uniform_int_distribution<int> delay_us(0, 3000);
    int last = 0, advanced = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) Save_forever(last);
        usleep(static_cast<useconds_t>(delay_us(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        int coins = 0;
        ASSERT_NO_THROW(coins = Saved_coins()) << "kill " << kill;
        EXPECT_GE(coins, last) << "kill " << kill;
        advanced += coins > last;
        last = coins;
        Ghost_data ghost;
        ASSERT_NO_THROW(ghost = Ghost_data::Deserialize(*kv::Files::Read(Data_path("ghost.dat")))) << "kill " << kill;
        for (float v : ghost.best_rotation_w) ASSERT_EQ(v, static_cast<float>(ghost.Samples())) << "kill " << kill;
        if (HasFatalFailure() || HasFailure()) break;
    }
    EXPECT_GT(advanced, 0) << "the children got to save at all";
}
