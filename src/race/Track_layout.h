#pragma once
// The track's centre line as the race scene holds it, for whatever needs to follow the road
// (the rider bot, the minimap): points every couple of metres in travel order, starting at
// the finish line.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/math/Vector.h"

class Track_layout : public kv::Component {
    KV_COMPONENT(Track_layout)
public:
    std::vector<kv::Vector3> Centre_points;
    std::vector<kv::Vector3> Headings;  // level, along the road
    std::vector<float> Bend_radius;     // metres; 0 on straights
    float Point_spacing = 2;
    float Lap_length = 0;
    float Road_width = 12;
    bool Closed = true;

    void Inspect(kv::Inspector& in) override;
};
