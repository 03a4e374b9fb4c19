/*
 * Looks up objects, and components on them, by name on behalf of a seeking component, and counts
 * the log lines left by failed lookups. The log and the world are shared engine state, so the
 * counts depend on the order of the lookups and on the engine reset between the two halves.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/FindNeighbour.h"

using namespace kv;

namespace {
struct Seeker : Component {
    KV_COMPONENT(Seeker)
};
struct Mark : Component {
    KV_COMPONENT(Mark)
};

long Missing_lines()
{
    auto& lines = Log::Lines();
    return std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with(kMissingNeighbour); });
}
}  // namespace

TEST(FindNeighbour, FindsTheNamedObjectAndLogsAMissingOneOncePerEngine)
{
    auto* seeker = GameObject::Create("Seeker")->AddComponent<Seeker>();
    GameObject* there = GameObject::Create("There");
    auto* mark = there->AddComponent<Mark>();
    EXPECT_EQ(FindNeighbour("There", *seeker), there);
    EXPECT_EQ(FindNeighbour<Mark>("There", *seeker), mark);
    EXPECT_EQ(FindNeighbour<Seeker>("There", *seeker), nullptr) << "there, without that component";
    EXPECT_EQ(Missing_lines(), 0);

    EXPECT_EQ(FindNeighbour("Gone", *seeker), nullptr);
    EXPECT_EQ(FindNeighbour<Mark>("Gone", *seeker), nullptr);
    EXPECT_EQ(FindNeighbour("Elsewhere", *seeker), nullptr);
    // Three failed lookups give two lines: Gone was sought twice, as object and as component.
    EXPECT_EQ(Missing_lines(), 2);
    EXPECT_TRUE(Log::Contains("Missing object Gone, looked for by Seeker"));

    Engine::Reset();
    auto* again = GameObject::Create("Seeker")->AddComponent<Seeker>();
    EXPECT_EQ(FindNeighbour("Gone", *again), nullptr);
    // One rather than three, so the reset also dropped the earlier lines.
    EXPECT_EQ(Missing_lines(), 1) << "a new engine logs it anew";
}
