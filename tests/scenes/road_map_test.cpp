// The nearest road sample to a map position, as the land and the props ask for it, and the
// smooth base the land takes far from the roads.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scenes/track/Centre_line.h"
#include "scenes/track/Road_map.h"
#include "scenes/track/Smooth_base.h"

using kv::Vector3;

namespace {

struct Sample {
    Vector3 position;
    float half;
};

Road_hit Brute_force(const std::vector<Sample>& all, float x, float z)
{
    Road_hit best;
    float best2 = 1e18f;
    for (const Sample& s : all) {
        float dx = s.position.x - x, dz = s.position.z - z;
        if (dx * dx + dz * dz < best2) {
            best2 = dx * dx + dz * dz;
            best.distance = std::sqrt(best2);
            best.position = s.position;
            best.height = s.position.y;
            best.half = s.half;
        }
    }
    return best;
}

}  // namespace

TEST(Road_map, NearestIsTheClosestSampleOfAnyRoadNearOrFar)
{
    // A closed loop off the origin and an open side road with another width, crossing
    // bucket borders and lying in negative coordinates.
    auto loop = Centre_line::Sample({{-150, 2, -40}, {60, 5, -90}, {140, 1, 30}, {20, -3, 120}, {-120, 0, 70}}, true);
    auto side = Centre_line::Sample({{140, 1, 30}, {260, 8, 50}, {330, 4, 160}}, false);
    Road_map roads;
    roads.Add(loop, 7);
    roads.Add(side, 5);
    std::vector<Sample> all;
    for (const auto& s : loop.samples()) all.push_back({s.position, 7});
    for (const auto& s : side.samples()) all.push_back({s.position, 5});

    struct Case {
        float x, z;
    } cases[] = {
        {0, 0},        {-150, -40}, {60.3f, -90.7f}, {250, 45},   {333, 170},  // on and inside the roads
        {-900, -900},  {1200, 40},  {40, 1500},      {-16, -16},  {15.99f, 0}, // far outside, on bucket corners
        {200, -200},   {-300, 300},
    };
    for (const Case& c : cases) {
        Road_hit want = Brute_force(all, c.x, c.z), got = roads.Nearest(c.x, c.z);
        EXPECT_FLOAT_EQ(got.distance, want.distance) << c.x << ", " << c.z;
        EXPECT_EQ(got.position, want.position) << c.x << ", " << c.z;
        EXPECT_EQ(got.half, want.half) << c.x << ", " << c.z;
        EXPECT_FLOAT_EQ(roads.Edge_distance(c.x, c.z), want.distance - want.half) << c.x << ", " << c.z;
    }
    EXPECT_EQ(Road_map().Nearest(3, 4).distance, Road_hit().distance);  // no roads: nothing near
}

TEST(Road_map, ARowFindsWhatEachPointAloneWouldWithinReach)
{
    // Two roads crossing, one of them running along a row, and points off both ends of the
    // roads; rows through the roads, grazing them at the reach and far off.
    auto loop = Centre_line::Sample({{0, 0, 0}, {200, 3, 0}, {200, 0, 150}, {0, -2, 150}}, true);
    auto side = Centre_line::Sample({{100, 1, -60}, {110, 4, 75}, {90, 2, 210}}, false);
    Road_map roads;
    roads.Add(loop, 6);
    roads.Add(side, 4);
    const float x0 = -83.5f, spacing = 4;
    const int count = 100;
    for (float reach : {5.0f, 40.0f, 300.0f}) {
        for (float z : {-41.0f, -40.0f, -3.9f, 0.0f, 1.0f, 75.25f, 149.0f, 600.0f}) {
            std::vector<Road_hit> row;
            roads.Nearest_in_row(x0, spacing, count, z, reach, row);
            ASSERT_EQ(row.size(), static_cast<size_t>(count));
            for (int c = 0; c < count; ++c) {
                const float x = x0 + spacing * static_cast<float>(c);
                const Road_hit alone = roads.Nearest(x, z), got = row[static_cast<size_t>(c)];
                if (alone.distance < reach) {
                    EXPECT_EQ(got.sample, alone.sample) << x << ", " << z << " within " << reach;
                    EXPECT_EQ(got.distance, alone.distance) << x << ", " << z << " within " << reach;
                    EXPECT_EQ(got.half, alone.half) << x << ", " << z << " within " << reach;
                } else {
                    EXPECT_EQ(got.sample, -1) << x << ", " << z << " within " << reach;
                    EXPECT_EQ(got.distance, reach) << x << ", " << z << " within " << reach;
                }
            }
        }
    }
    // Two roads as far from the row on either side: the first added wins, alone or in a row.
    Road_map twins;
    twins.Add(Centre_line::Sample({{0, 0, 10}, {100, 0, 10}}, false), 6);
    twins.Add(Centre_line::Sample({{0, 0, -10}, {100, 0, -10}}, false), 4);
    std::vector<Road_hit> between;
    twins.Nearest_in_row(2, spacing, 20, 0, 50, between);
    for (int c = 0; c < 20; ++c) {
        EXPECT_EQ(twins.Nearest(2 + spacing * static_cast<float>(c), 0).half, 6) << c;
        EXPECT_EQ(between[static_cast<size_t>(c)].half, 6) << c;
    }
    std::vector<Road_hit> none;
    Road_map().Nearest_in_row(0, 4, 3, 0, 50, none);
    ASSERT_EQ(none.size(), 3u);
    EXPECT_EQ(none[1].sample, -1);
}

TEST(Smooth_base, EveryPointOfARowBlendsAsItWouldAlone)
{
    // Runs of neighbouring columns of every length around the widths taken at once, with
    // gaps between them and the grid's last column: each point must come out bit for bit
    // as the blend of that one point in the order of the samples.
    const std::vector<Vector3> samples{{-150, 2, -40}, {60, 5, -90}, {140, 1, 30}, {20, -3, 120}, {-120, 0, 70}, {3, 9, 4}};
    std::vector<float> xs(200);
    for (size_t c = 0; c < xs.size(); ++c) xs[c] = -230.0f + 4.0f * static_cast<float>(c);
    const Smooth_base base(samples, xs);
    auto alone = [&](float x, float z) {
        float sum = 0, weight = 0;
        for (const Vector3& p : samples) {
            const float dx = p.x - x, dz = p.z - z, w = 1.0f / (dx * dx + dz * dz + 400.0f);
            sum += p.y * w, weight += w;
        }
        return sum / weight;
    };
    std::vector<int> columns;
    int c = 0;
    for (int run : {1, 7, 8, 9, 31, 32, 33, 40}) {
        for (int i = 0; i < run; ++i) columns.push_back(c++);
        c += 1 + run % 3;  // a gap
    }
    columns.push_back(static_cast<int>(xs.size()) - 1);
    for (float z : {17.25f, -400.0f}) {
        std::vector<float> row;
        base.Row(columns, z, row);
        ASSERT_EQ(row.size(), columns.size());
        for (size_t i = 0; i < columns.size(); ++i) {
            const float x = xs[static_cast<size_t>(columns[i])];
            EXPECT_EQ(row[i], alone(x, z)) << "column " << columns[i] << " at z " << z;
        }
    }
    std::vector<float> none{1, 2};
    base.Row({}, 0, none);
    EXPECT_TRUE(none.empty());
    Smooth_base({}, xs).Row({5}, 0, none);  // no roads: no base to blend
    EXPECT_EQ(none, std::vector<float>{0});
}
