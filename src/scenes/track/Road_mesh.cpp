#include "scenes/track/Road_mesh.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/render/Mesh.h"
#include "scenes/track/Centre_line.h"
#include "scenes/track/Noise.h"

using kv::Color;
using kv::Vector3;

namespace {

// Paint sits a little above the asphalt so it never flickers through it.
constexpr float Paint_lift = 0.03f;
constexpr float Skirt_depth = 0.8f;

struct Builder {
    kv::Mesh& m;
    // A quad from the left and right points of two rings, facing up.
    void Strip(Vector3 l0, Vector3 r0, Vector3 l1, Vector3 r1, Color c0, Color c1)
    {
        auto base = static_cast<std::uint32_t>(m.vertices.size());
        m.vertices.push_back(l0), m.vertices.push_back(r0), m.vertices.push_back(l1), m.vertices.push_back(r1);
        m.colors.push_back(c0), m.colors.push_back(c0), m.colors.push_back(c1), m.colors.push_back(c1);
        for (std::uint32_t k : {0u, 2u, 1u, 1u, 2u, 3u}) m.triangles.push_back(base + k);
    }
};

Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, 1}; }

}  // namespace

Road_geometry Build_road(const Centre_line& line, const Road_look& look)
{
    Road_geometry g;
    g.mesh = std::make_shared<kv::Mesh>();
    g.mesh->name = "Road";
    Builder b{*g.mesh};
    const auto& S = line.samples();
    const int n = static_cast<int>(S.size());
    const int segments = line.closed() ? n : n - 1;
    const float half = look.width * 0.5f, outer = half + look.verge;
    // Without a window only the collider is used: the drawn surface stays empty.
    const int drawn_segments = kv::Application::presentationOff() ? 0 : segments;
    // At most nine strips a segment: asphalt, two verges, three lines, two skirts.
    constexpr size_t Most_strips = 9;
    g.mesh->vertices.reserve(static_cast<size_t>(drawn_segments) * Most_strips * 4);
    g.mesh->colors.reserve(g.mesh->vertices.capacity());
    g.mesh->triangles.reserve(static_cast<size_t>(drawn_segments) * Most_strips * 6);

    auto side = [&](int i, float offset) {
        const Line_sample& s = S[static_cast<size_t>(i % n)];
        return s.position + s.right * offset;
    };
    auto lift = [](Vector3 p, float h) { return Vector3{p.x, p.y + h, p.z}; };

    for (int i = 0; i < drawn_segments; ++i) {
        int j = i + 1;
        const Line_sample &s0 = S[static_cast<size_t>(i)], &s1 = S[static_cast<size_t>(j % n)];
        // A faint grain in the asphalt keeps long straights from looking painted.
        float k0 = 1.0f + 0.05f * Value_noise(s0.distance * 0.15f, 0, 7), k1 = 1.0f + 0.05f * Value_noise(s1.distance * 0.15f, 0, 7);
        b.Strip(side(i, -half), side(i, half), side(j, -half), side(j, half), Shade(look.asphalt, k0), Shade(look.asphalt, k1));

        // Verges: red and white kerbs in the bends, plain elsewhere.
        bool kerb = std::fabs(s0.curvature) * look.kerb_radius > 1.0f;
        int stripe = static_cast<int>(std::floor(s0.distance / 2.0f)) & 1;
        Color verge = kerb ? (stripe ? look.kerb_a : look.kerb_b) : look.verge_color;
        if (look.verge > 0) {
            b.Strip(side(i, -outer), side(i, -half), side(j, -outer), side(j, -half), verge, verge);
            b.Strip(side(i, half), side(i, outer), side(j, half), side(j, outer), verge, verge);
        }

        // Painted lines: solid at the edges, dashed in the middle.
        const float edge_in = half - 0.45f, edge_w = 0.18f;
        b.Strip(lift(side(i, -edge_in - edge_w), Paint_lift), lift(side(i, -edge_in), Paint_lift),
                lift(side(j, -edge_in - edge_w), Paint_lift), lift(side(j, -edge_in), Paint_lift), look.line, look.line);
        b.Strip(lift(side(i, edge_in), Paint_lift), lift(side(i, edge_in + edge_w), Paint_lift), lift(side(j, edge_in), Paint_lift),
                lift(side(j, edge_in + edge_w), Paint_lift), look.line, look.line);
        if (look.centre_line && (static_cast<int>(std::floor(s0.distance / 3.0f)) & 1) == 0)
            b.Strip(lift(side(i, -0.1f), Paint_lift), lift(side(i, 0.1f), Paint_lift), lift(side(j, -0.1f), Paint_lift),
                    lift(side(j, 0.1f), Paint_lift), look.line, look.line);

        // Skirts hang from the outer edges so no gap shows above the land below.
        Color dark = Shade(look.verge_color, 0.55f);
        Vector3 lo0 = side(i, -outer), lo1 = side(j, -outer), ro0 = side(i, outer), ro1 = side(j, outer);
        b.Strip(lift(lo1, -Skirt_depth), lift(lo0, -Skirt_depth), lo1, lo0, dark, dark);
        b.Strip(lift(ro0, -Skirt_depth), lift(ro1, -Skirt_depth), ro0, ro1, dark, dark);
    }
    g.mesh->RecalculateNormals();
    g.mesh->MarkModified();

    // The ridden surface: asphalt and verges as one flat strip.
    g.collider_vertices.reserve(2 * static_cast<size_t>(n));
    g.collider_indices.reserve(6 * static_cast<size_t>(segments));
    for (int i = 0; i < n; ++i) {
        g.collider_vertices.push_back(side(i, -outer));
        g.collider_vertices.push_back(side(i, outer));
    }
    for (int i = 0; i < segments; ++i) {
        int l0 = 2 * i, r0 = l0 + 1, l1 = 2 * ((i + 1) % n), r1 = l1 + 1;
        g.collider_indices.insert(g.collider_indices.end(), {l0, l1, r0, r0, l1, r1});
    }
    return g;
}
