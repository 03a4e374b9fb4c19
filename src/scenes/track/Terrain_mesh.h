#pragma once
// The land around the roads: a vertex-coloured height grid that lies a little below the
// road next to it, rolls gently further out, takes the track's hills, holds lakes in
// hollows and falls to the edge height at its border (into the sea, where there is one).
#include <memory>
#include <vector>

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector.h"

namespace kv { class Mesh; }
class Road_map;
struct Road_hit;

struct Terrain_look {
    kv::Color ground, ground_far, shoulder;
    float noise = 1, hills = 0, edge_height = -1;
    unsigned seed = 1;
};

struct Terrain_hollow {
    kv::Vector2 centre;
    float radius = 0, level = 0;
};

class Terrain {
public:
    static constexpr float Cell = 4.0f;
    // How far below the road the land lies beside it.
    static constexpr float Drop_below_road = 0.35f;
    // How far beyond the flat strip by the road the land takes its open shape in full.
    static constexpr float Open_from_road = 30.0f;

    Terrain(const Road_map& roads, const Terrain_look& look, kv::Vector2 min, kv::Vector2 max,
            std::vector<Terrain_hollow> hollows);

    // The land's height where its triangles are.
    float Height(float x, float z) const;
    // Empty, as are the tiles, when the application presents nothing.
    std::shared_ptr<kv::Mesh> mesh() const { return mesh_; }
    int columns() const { return columns_; }  // grid lines, one more than cells
    int rows() const { return rows_; }
    // The land over `cells` x `cells` cells from grid line (column, row), on every `step`-th
    // grid line: a coarser copy for far away. Near the roads its points take the lowest
    // land around them, so that no coarse triangle rises through a road. A skirt hangs from
    // its edges, facing out, to fill cracks against a neighbour of another step.
    std::shared_ptr<kv::Mesh> Tile_mesh(int column, int row, int cells, int step) const;
    // heights[row * columns + column], the first at min(); cells split as the mesh is.
    const std::vector<float>& heights() const { return heights_; }
    kv::Vector2 min() const { return min_; }
    kv::Vector2 max() const { return max_; }

private:
    // The land's height by the nearest road sample, given the open land's height there.
    float Shape(const Road_hit& near, float open_height, float x, float z) const;
    // The open land's height (with no road near) from the roads' smooth height there and the
    // rolling and hill noise there.
    float Open_shape(float smooth_height, float rolling, float hill) const;
    // How much of the open shape shows beside the road: none on the flat strip by it.
    static float Open_share(const Road_hit& near);
    // Lakes and the fall to the edge height, over either.
    float Finish_shape(float h, float x, float z) const;

    Terrain_look look_;
    kv::Vector2 min_, max_;
    int columns_ = 0, rows_ = 0;
    std::vector<Terrain_hollow> hollows_;
    std::vector<float> heights_;
    std::vector<float> road_edge_;  // distance to the nearest road edge, per grid point
    std::vector<kv::Vector3> vertices_;
    std::shared_ptr<kv::Mesh> mesh_;
};
