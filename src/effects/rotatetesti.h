#pragma once
// The turntable under the bike of the bike screen: 20 degrees a second about the vertical.
#include "engine/core/Component.h"
#include "engine/core/math/Vector.h"

class rotatetesti : public kv::Component {
    KV_COMPONENT(rotatetesti)
public:
    float y = 0;
    kv::Vector3 Original_pos;

    void Start() override;
    void Update() override;
    void Inspect(kv::Inspector& in) override;
};
