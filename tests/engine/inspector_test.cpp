/*
 * Reads and writes component fields as text, through paths of the form object/component.field with
 * an optional index. The sample component lists its fields in Inspect, and the path functions
 * reach them through that list. One test checks the values after writing, the other checks the
 * message for each way a path can fail.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Inspector.h"

using namespace kv;

namespace {
struct Garage : Component {
    KV_COMPONENT(Garage)
public:
    int Coins = 35000;
    float Speed = 1.5f;
    bool Open = false;
    std::string Name = "Grasfield";
    Vector3 Spot{1, 2, 3};
    // Three entries, so index 2 is the last valid one and 3 the first that must be refused.
    std::vector<int> Owned{1, 0, 0};
    void Inspect(Inspector& in) override
    {
        in.Field("Coins", Coins);
        in.Field("Speed", Speed);
        in.Field("Open", Open);
        in.Field("Name", Name);
        in.Field("Spot", Spot);
        in.Field("Owned", Owned);
    }
};
}  // namespace

TEST(Inspector, ReadsAndWritesFieldsByPath)
{
    auto* g = GameObject::Create("Game_manager")->AddComponent<Garage>();
    std::string error;
    struct Case { const char* path; const char* set; const char* read; } cases[] = {
        {"Game_manager/Garage.Coins", "100", "100"},
        {"Game_manager/Garage.Speed", "2.25", "2.25"},
        {"Game_manager/Garage.Open", "true", "true"},
        {"Game_manager/Garage.Name", "Rovaniemi", "Rovaniemi"},
        {"Game_manager/Garage.Spot", "(4, 5, 6)", "(4, 5, 6)"},
        {"Game_manager/Garage.Owned", "[1, 1, 0]", "[1, 1, 0]"},
        {"Game_manager/Garage.Owned[2]", "1", "1"},
    };
    for (auto c : cases) {
        EXPECT_TRUE(WriteFieldByPath(c.path, c.set, error)) << c.path << ": " << error;
        // A failed read becomes "?", which matches no expected text, so the case fails with its
        // path shown.
        EXPECT_EQ(ReadFieldByPath(c.path, error).value_or("?"), c.read) << c.path;
    }
    // Looks at the component itself, not at text read back. The list case wrote {1, 1, 0} and the
    // index case then changed only the last entry, so the order of the cases matters.
    EXPECT_EQ(g->Owned, (std::vector<int>{1, 1, 1}));
}

TEST(Inspector, ExplainsWhatIsWrongWithAPath)
{
    GameObject::Create("Game_manager")->AddComponent<Garage>();
    std::string error;
    struct Case { const char* path; const char* value; const char* says; } cases[] = {
        {"Nobody/Garage.Coins", "1", "no active object named 'Nobody'"},
        {"Game_manager/Shed.Coins", "1", "'Game_manager' has no component Shed"},
        {"Game_manager/Garage.Gold", "1", "Garage has no field Gold"},
        {"Game_manager/Garage.Coins", "lots", "'lots' is not an integer"},
        {"Game_manager/Garage.Owned[3]", "1", "index 3 is out of range"},
        {"Garage.Coins", "1", "is not of the form"},
    };
    for (auto c : cases) {
        // Emptied so that a message from the case before cannot satisfy this one.
        error.clear();
        EXPECT_FALSE(WriteFieldByPath(c.path, c.value, error)) << c.path;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.path << ": " << error;
    }
}
