#pragma once
// The road surface: asphalt, painted lines, verges (kerbs in the bends) and a skirt down to
// the land, as one vertex-coloured mesh; and the flat surface the bike rides on, verge
// included, for its collider. When the application presents nothing the mesh is left empty.
#include <memory>
#include <vector>

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector.h"

namespace kv { class Mesh; }
class Centre_line;

struct Road_look {
    float width = 12, verge = 1.5f;
    float kerb_radius = 60;  // kerbs where bends are tighter than this
    kv::Color asphalt, verge_color, line, kerb_a, kerb_b;
    bool centre_line = true;
};

struct Road_geometry {
    std::shared_ptr<kv::Mesh> mesh;
    std::vector<kv::Vector3> collider_vertices;
    std::vector<int> collider_indices;
};

Road_geometry Build_road(const Centre_line& line, const Road_look& look);
