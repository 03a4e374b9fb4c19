#pragma once
// Smooth value noise for terrain heights and colours: the same seed gives the same land.

// About -1..1, features roughly one unit apart.
float Value_noise(float x, float z, unsigned seed);
// Several octaves of value noise, about -1..1.
float Fractal_noise(float x, float z, unsigned seed, int octaves = 4);
