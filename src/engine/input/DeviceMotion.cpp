#include "engine/input/DeviceMotion.h"

namespace kv {

Vector3 AccelerationFromDeviceMotion(Vector3 a, int screenAngleDegrees)
{
    constexpr float g = 9.80665f;
    // Turn the device's axes with the screen: a quarter turn maps (x, y) to (-y, x).
    float x = a.x, y = a.y;
    switch (((screenAngleDegrees % 360) + 360) % 360) {
    case 90: x = -a.y; y = a.x; break;
    case 180: x = -a.x; y = -a.y; break;
    case 270: x = a.y; y = -a.x; break;
    default: break;
    }
    return {-x / g, -y / g, -a.z / g};
}

}  // namespace kv
