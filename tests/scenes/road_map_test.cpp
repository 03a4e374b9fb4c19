// The nearest road sample to a map position, as the land and the props ask for it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scenes/track/Centre_line.h"
#include "scenes/track/Road_map.h"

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
        // A hint near or far, right or wrong, changes nothing.
        for (int hint : {got.sample, 0, static_cast<int>(all.size()) - 1, 9999}) {
            Road_hit hinted = roads.Nearest(c.x, c.z, hint);
            EXPECT_EQ(hinted.sample, got.sample) << c.x << ", " << c.z << " hint " << hint;
            EXPECT_EQ(hinted.distance, got.distance) << c.x << ", " << c.z << " hint " << hint;
        }
    }
    EXPECT_EQ(Road_map().Nearest(3, 4).distance, Road_hit().distance);  // no roads: nothing near
}

TEST(Road_map, ClearAroundWhenNoSampleIsWithinTheRadius)
{
    auto line = Centre_line::Sample({{0, 0, 0}, {200, 0, 0}, {200, 0, 150}, {0, 0, 150}}, true);
    Road_map roads;
    roads.Add(line, 6);
    for (float radius : {5.0f, 40.0f, 300.0f})
        for (Vector3 at : {Vector3{100, 0, 75}, Vector3{-60, 0, 20}, Vector3{-2000, 0, 5000}, Vector3{100, 0, 1}})
            EXPECT_EQ(roads.Clear_around(at.x, at.z, radius), roads.Nearest(at.x, at.z).distance >= radius)
                << at.x << ", " << at.z << " within " << radius;
}
