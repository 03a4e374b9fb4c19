#include "scenes/track/Terrain_mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/render/Mesh.h"
#include "scenes/track/Noise.h"
#include "scenes/track/Road_map.h"
#include "scenes/track/Smooth_base.h"

using kv::Color;
using kv::Vector3;

namespace {

float Smoothstep(float a, float b, float x)
{
    float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// One grid cell from its corners (v00, v10, v01; v11 lies beyond both), split as Height() is:
// v00-v01-v10 below the diagonal, v10-v01-v11 above.
void Add_cell(std::vector<std::uint32_t>& triangles, std::uint32_t v00, std::uint32_t v10, std::uint32_t v01)
{
    const std::uint32_t v11 = v01 + (v10 - v00);
    const std::uint32_t corners[] = {v00, v01, v10, v10, v01, v11};
    triangles.insert(triangles.end(), std::begin(corners), std::end(corners));
}

}  // namespace

Terrain::Terrain(const Road_map& roads, const Terrain_look& look, kv::Vector2 min, kv::Vector2 max,
                 std::vector<Terrain_hollow> hollows)
    : look_(look), min_(min), hollows_(std::move(hollows))
{
    columns_ = static_cast<int>(std::ceil((max.x - min.x) / Cell)) + 1;
    rows_ = static_cast<int>(std::ceil((max.y - min.y) / Cell)) + 1;
    max_ = {min.x + Cell * static_cast<float>(columns_ - 1), min.y + Cell * static_cast<float>(rows_ - 1)};
    const auto points = static_cast<size_t>(columns_ * rows_);
    heights_.resize(points);
    // Without a window only the heights are used: the colliders and the props stand on them.
    const bool drawn = !kv::Application::presentationOff();
    mesh_ = std::make_shared<kv::Mesh>();
    mesh_->name = "Terrain";
    if (drawn) {
        vertices_.reserve(points);
        road_edge_.reserve(points);
        mesh_->colors.reserve(points);
    }
    // Beyond this from every road, the road neither flattens nor colours the land.
    const float open_land = roads.Widest_half() + Open_from_road + 10.0f;
    std::vector<Road_hit> near(static_cast<size_t>(columns_));
    std::vector<char> shows_open(static_cast<size_t>(columns_));  // the open land's shape, in full or in part
    std::vector<float> xs(static_cast<size_t>(columns_)), patch(xs.size()), grain(xs.size());
    for (int c = 0; c < columns_; ++c) xs[static_cast<size_t>(c)] = min_.x + Cell * static_cast<float>(c);
    const Smooth_base base(roads.coarse_points(), xs);
    std::vector<int> open_columns;
    std::vector<float> open_xs, smooth, rolling, hill;
    for (int r = 0; r < rows_; ++r) {
        const float z = min_.y + Cell * static_cast<float>(r);
        // A row at a time: the smooth base, a blend over the whole road, and the noise go
        // faster for many points together, and only the points that show the open land's
        // shape need it.
        roads.Nearest_in_row(min_.x, Cell, columns_, z, open_land, near);
        open_xs.clear();
        open_columns.clear();
        for (int c = 0; c < columns_; ++c) {
            const Road_hit& hit = near[static_cast<size_t>(c)];
            shows_open[static_cast<size_t>(c)] = hit.sample < 0 || Open_share(hit) > 0;
            if (shows_open[static_cast<size_t>(c)]) open_xs.push_back(xs[static_cast<size_t>(c)]), open_columns.push_back(c);
        }
        base.Row(open_columns, z, smooth);
        rolling.resize(open_xs.size());
        Fractal_noise_row(open_xs, z, 28.0f, look.seed, 4, rolling);
        if (look.hills > 0) {
            hill.resize(open_xs.size());
            Fractal_noise_row(open_xs, z, 140.0f, look.seed + 3, 3, hill);
        }
        if (drawn) {
            Fractal_noise_row(xs, z, 35.0f, look.seed + 11, 3, patch);
            Value_noise_row(xs, z, 3.0f, look.seed + 5, grain);
        }
        size_t next_open = 0;
        for (int c = 0; c < columns_; ++c) {
            const float x = xs[static_cast<size_t>(c)];
            const Road_hit& hit = near[static_cast<size_t>(c)];
            float open_height = 0;
            if (shows_open[static_cast<size_t>(c)]) {
                open_height = Open_shape(smooth[next_open], rolling[next_open], look.hills > 0 ? hill[next_open] : 0);
                ++next_open;
            }
            // Out in the open (no road within reach) no road shapes the land: it is the open
            // land's shape alone.
            float h = hit.sample < 0 ? Finish_shape(open_height, x, z) : Shape(hit, open_height, x, z);
            heights_[static_cast<size_t>(r * columns_ + c)] = h;
            if (!drawn) continue;
            vertices_.push_back({x, h, z});

            // Colour: worn shoulder by the road, patches of the far colour out in the open.
            float edge = hit.Edge();
            road_edge_.push_back(edge);
            Color c0 = Color::Lerp(look.ground, look.ground_far, 0.5f + 0.5f * patch[static_cast<size_t>(c)]);
            Color col = Color::Lerp(look.shoulder, c0, Smoothstep(1.0f, 7.0f, edge));
            float k = 1.0f + 0.06f * grain[static_cast<size_t>(c)];
            mesh_->colors.push_back({col.r * k, col.g * k, col.b * k, 1});
        }
    }
    if (!drawn) return;
    mesh_->vertices = vertices_;
    mesh_->triangles.reserve(static_cast<size_t>(6 * (rows_ - 1) * (columns_ - 1)));
    for (int r = 0; r + 1 < rows_; ++r) {
        for (int c = 0; c + 1 < columns_; ++c) {
            auto v00 = static_cast<std::uint32_t>(r * columns_ + c);
            Add_cell(mesh_->triangles, v00, v00 + 1, v00 + static_cast<std::uint32_t>(columns_));
        }
    }
    mesh_->RecalculateNormals();
    mesh_->MarkModified();
}

std::shared_ptr<kv::Mesh> Terrain::Tile_mesh(int column, int row, int cells, int step) const
{
    // Grid lines of the tile: every step-th one, and always its last.
    auto lines = [&](int first, int count) {
        std::vector<int> out;
        int last = std::min(first + cells, count - 1);
        out.reserve(static_cast<size_t>((last - first) / step + 2));
        for (int i = first; i < last; i += step) out.push_back(i);
        out.push_back(last);
        return out;
    };
    const std::vector<int> cs = lines(column, columns_), rs = lines(row, rows_);
    const int nx = static_cast<int>(cs.size()), nz = static_cast<int>(rs.size());
    auto tile = std::make_shared<kv::Mesh>();
    tile->name = "Terrain_tile";
    if (vertices_.empty()) return tile;  // the land was built without its look
    // The grid, then two corners for each edge cell of the skirt.
    const size_t grid = static_cast<size_t>(nx * nz), skirt = static_cast<size_t>(4 * (nx - 1 + nz - 1));
    tile->vertices.reserve(grid + skirt);
    tile->normals.reserve(grid + skirt);
    tile->colors.reserve(grid + skirt);
    tile->triangles.reserve(static_cast<size_t>(6 * (nx - 1) * (nz - 1)) + 3 * skirt);
    auto at = [&](int c, int r) { return static_cast<size_t>(r * columns_ + c); };
    for (int r : rs) {
        for (int c : cs) {
            float h = heights_[at(c, r)];
            if (step > 1 && road_edge_[at(c, r)] < 40) {
                for (int dr = -step / 2; dr <= step / 2; ++dr)
                    for (int dc = -step / 2; dc <= step / 2; ++dc) {
                        int cc = std::clamp(c + dc, 0, columns_ - 1), rr = std::clamp(r + dr, 0, rows_ - 1);
                        h = std::min(h, heights_[at(cc, rr)]);
                    }
            }
            tile->vertices.push_back({vertices_[at(c, r)].x, h, vertices_[at(c, r)].z});
            tile->normals.push_back(mesh_->normals[at(c, r)]);
            tile->colors.push_back(mesh_->colors[at(c, r)]);
        }
    }
    auto index = [&](int i, int j) { return static_cast<std::uint32_t>(j * nx + i); };
    for (int j = 0; j + 1 < nz; ++j)
        for (int i = 0; i + 1 < nx; ++i) Add_cell(tile->triangles, index(i, j), index(i + 1, j), index(i, j + 1));

    // The skirt: its depth covers how far a coarser neighbour's edge may stray from this one.
    const float depth = 1.0f + Cell * static_cast<float>(step) * 0.5f;
    Vector3 centre = (tile->vertices.front() + tile->vertices.back()) * 0.5f;
    auto hang = [&](std::uint32_t a, std::uint32_t b) {
        Vector3 pa = tile->vertices[a], pb = tile->vertices[b];
        auto base = static_cast<std::uint32_t>(tile->vertices.size());
        for (std::uint32_t top : {a, b}) {
            tile->vertices.push_back(tile->vertices[top] - Vector3{0, depth, 0});
            tile->normals.push_back(tile->normals[top]);
            tile->colors.push_back(tile->colors[top]);
        }
        std::uint32_t a2 = base, b2 = base + 1;
        Vector3 out = (pa + pb) * 0.5f - centre;
        // Front faces run clockwise: Cross(b - a, c - a) points out of them.
        bool outward = Vector3::Dot(Vector3::Cross(pb - pa, tile->vertices[b2] - pa), Vector3{out.x, 0, out.z}) > 0;
        if (outward) tile->triangles.insert(tile->triangles.end(), {a, b, b2, a, b2, a2});
        else tile->triangles.insert(tile->triangles.end(), {a, b2, b, a, a2, b2});
    };
    for (int i = 0; i + 1 < nx; ++i) {
        hang(index(i, 0), index(i + 1, 0));
        hang(index(i, nz - 1), index(i + 1, nz - 1));
    }
    for (int j = 0; j + 1 < nz; ++j) {
        hang(index(0, j), index(0, j + 1));
        hang(index(nx - 1, j), index(nx - 1, j + 1));
    }
    tile->MarkModified();
    return tile;
}

float Terrain::Open_share(const Road_hit& near)
{
    float flat = near.half + Cell * 1.5f;
    return Smoothstep(flat, flat + Open_from_road, near.distance);
}

float Terrain::Open_shape(float smooth_height, float rolling, float hill) const
{
    float far = smooth_height - Drop_below_road;
    far += look_.noise * rolling;
    if (look_.hills > 0) far += look_.hills * (0.5f + 0.5f * hill);
    return far;
}

float Terrain::Shape(const Road_hit& near, float open_height, float x, float z) const
{
    // Flat below the road over every cell that any part of the road lies in, so that no
    // triangle of land can rise through the road's edge.
    float flat = near.half + Cell * 1.5f;
    float beside = near.height - Drop_below_road;
    float h = beside;
    if (float open = Open_share(near); open > 0) h = beside + (open_height - beside) * open;
    h = Finish_shape(h, x, z);
    // Where the road itself is, the land stays below it whatever the rest says.
    if (near.distance < flat) h = std::min(h, beside);
    return h;
}

float Terrain::Finish_shape(float h, float x, float z) const
{
    for (const Terrain_hollow& hollow : hollows_) {
        float d = std::hypot(x - hollow.centre.x, z - hollow.centre.y);
        float bed = hollow.level - 1.0f;
        float t = Smoothstep(hollow.radius + 12.0f, hollow.radius - 2.0f, d);
        h = h + (bed - h) * t;
    }
    // Down to the edge height towards the border.
    float border = std::min({x - min_.x, max_.x - x, z - min_.y, max_.y - z});
    float falloff = Smoothstep(60.0f, 5.0f, border);
    return h + (look_.edge_height - h) * falloff;
}

float Terrain::Height(float x, float z) const
{
    float fx = std::clamp((x - min_.x) / Cell, 0.0f, static_cast<float>(columns_ - 1) - 1e-3f);
    float fz = std::clamp((z - min_.y) / Cell, 0.0f, static_cast<float>(rows_ - 1) - 1e-3f);
    int c = static_cast<int>(fx), r = static_cast<int>(fz);
    float u = fx - static_cast<float>(c), v = fz - static_cast<float>(r);
    auto H = [&](int cc, int rr) { return heights_[static_cast<size_t>(rr * columns_ + cc)]; };
    // The same split as the triangles: v00-v01-v10 below the diagonal, v10-v01-v11 above.
    if (u + v <= 1) return H(c, r) + (H(c + 1, r) - H(c, r)) * u + (H(c, r + 1) - H(c, r)) * v;
    return H(c + 1, r + 1) + (H(c, r + 1) - H(c + 1, r + 1)) * (1 - u) + (H(c + 1, r) - H(c + 1, r + 1)) * (1 - v);
}
