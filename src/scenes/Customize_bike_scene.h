#pragma once

// The bike screen: the bike on a turntable, painted in the theme being browsed.
void Build_customize_bike_scene();
