#pragma once
// The HUD lean indicator: swings by half the bike's lean, the other way round at low speed.
#include "engine/core/Component.h"
#include "engine/core/math/Vector.h"

namespace kv {
class Slider;
}  // namespace kv
class Accelaration;
class Bike_turning;

class Bike_turning_bar : public kv::Component {
    KV_COMPONENT(Bike_turning_bar)
public:
    // Pitch that lays the indicator's graphic towards the rider.
    static constexpr float Indicator_tilt = -91.074f;

    kv::Vector3 turning_vector;  // Euler angles given to the indicator

    // Found by type; the race screen may be built before the bike, so looked for again
    // until found.
    Accelaration* accelaration = nullptr;
    Bike_turning* bike_turning = nullptr;
    kv::Slider* rotation_slider = nullptr;

    void Awake() override;
    void Update() override;
    void Inspect(kv::Inspector& in) override;

private:
    void Find_bike();
};
