#pragma once
// The bike test ground "Bike_test": a long flat road, a lane with a jump ramp, a hill and
// an obstacle, terrain on both sides, and the two control sliders.
void Build_bike_test_scene();
