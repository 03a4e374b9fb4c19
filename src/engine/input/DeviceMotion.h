#pragma once
// The accelerometer as the game reads it, from what a phone's motion sensor reports.
#include "engine/core/math/Vector.h"

namespace kv {

// `metresPerSecond2` is the sensor's acceleration including gravity on the device's own axes
// (portrait: +X right, +Y up, +Z out of the screen; a phone lying face up reads +9.81 on Z).
// `screenAngleDegrees` is how far the screen has been turned from portrait, counter-clockwise
// (90 for landscape with the top of the phone on the left). The result is in gravities on the
// axes of the screen as it is shown, pointing the other way (-1 on Z lying face up), as the
// game's tilt steering expects.
Vector3 AccelerationFromDeviceMotion(Vector3 metresPerSecond2, int screenAngleDegrees);

}  // namespace kv
