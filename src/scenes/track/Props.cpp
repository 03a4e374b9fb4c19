/*
 * Builds trackside scenery, with each prop returned as one vertex-coloured mesh. Most are
 * assembled from simple shapes that Add places, scales and tints; roofs, discs and ramps are
 * written out triangle by triangle. The natural props take their variation from the caller's
 * generator, so the number and order of draws is part of the result: changing either moves or
 * reshapes whatever is made next from the same generator. For that reason the draws also happen
 * when nothing is presented, even though Add then appends nothing.
 */
#include "scenes/track/Props.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/math/Quaternion.h"
#include "engine/render/Matrix4x4.h"
#include "engine/render/Mesh.h"

using kv::Color;
using kv::Matrix4x4;
using kv::Mesh;
using kv::Quaternion;
using kv::Vector3;

namespace Props {

namespace {

// The distribution is made afresh per call, so no state but the generator's carries over between
// draws. a must not exceed b.
float Uniform(std::mt19937& rng, float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }

// Without a window the props are only made for the random draws that place the next ones,
// so their parts are left out.
void Add(Mesh& m, const std::shared_ptr<Mesh>& part, Vector3 at, Color tint, Quaternion rot = Quaternion::identity(),
         Vector3 scale = Vector3::one())
{
    // The caller has already evaluated the arguments by now, so a Vary written inside a call to
    // Add still makes its draw.
    if (kv::Application::presentationOff()) return;
    m.Append(*part, Matrix4x4::TRS(at, rot, scale), tint);
}

std::shared_ptr<Mesh> Empty(const char* name)
{
    auto m = std::make_shared<Mesh>();
    m->name = name;
    return m;
}

// One factor scales all three channels, so the brightness shifts and the hue stays: an amount of
// 0.15 gives 0.85 to 1.15 times the colour. Costs one draw, sets alpha to 1 and does not clamp, so
// a bright colour can pass 1.
Color Vary(std::mt19937& rng, Color c, float amount)
{
    float k = 1 + Uniform(rng, -amount, amount);
    return {c.r * k, c.g * k, c.b * k, 1};
}

// A triangular prism along Z: the roof of a house.
std::shared_ptr<Mesh> Prism(float width, float depth, float height)
{
    auto m = Empty("Roof");
    float w = width / 2, d = depth / 2;
    Vector3 l0{-w, 0, -d}, r0{w, 0, -d}, t0{0, height, -d}, l1{-w, 0, d}, r1{w, 0, d}, t1{0, height, d};
    // Corners are not shared between triangles, so the recalculated normals stay flat per face and
    // the ridge stays sharp. Corners run clockwise seen from outside. The underside is left open,
    // as it rests on the walls.
    auto tri = [&](Vector3 a, Vector3 b, Vector3 c) {
        auto base = static_cast<std::uint32_t>(m->vertices.size());
        m->vertices.insert(m->vertices.end(), {a, b, c});
        m->triangles.insert(m->triangles.end(), {base, base + 1, base + 2});
    };
    auto quad = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d2) { tri(a, b, c), tri(a, c, d2); };
    tri(l0, t0, r0);             // front gable, facing -Z
    tri(r1, t1, l1);             // back gable, facing +Z
    quad(l0, l1, t1, t0);        // left slope
    quad(r0, t0, t1, r1);        // right slope
    m->RecalculateNormals();
    return m;
}

}  // namespace

// The unit shapes held in function-local statics below are made once per process and only
// read, as parts combined into each prop's own mesh, so they may outlive an engine reset.
std::shared_ptr<Mesh> Palm(std::mt19937& rng)
{
    // The trunk is a chain of six short pieces, with p carrying the end of one to the start of the
    // next; after the loop p is the top, where the fronds and nuts are hung.
    auto m = Empty("Palm");
    static auto trunk = Mesh::Cylinder(0.22f, 1.0f, 7);
    static auto frond = Mesh::Box();
    static auto nut = Mesh::Sphere(0.5f, 6, 4);
    float height = Uniform(rng, 7, 11), lean = Uniform(rng, -12, 12), yaw = Uniform(rng, 0, 360);
    Quaternion turn = Quaternion::Euler(0, yaw, 0);
    Vector3 p{0, 0, 0};
    const int pieces = 6;
    for (int i = 0; i < pieces; ++i) {
        // The tilt grows piece by piece: a lean of 12 degrees gives 0, 2, 4 up to 10, so the trunk
        // leaves the ground upright and curves.
        float bend = lean * static_cast<float>(i) / pieces;
        Quaternion q = turn * Quaternion::Euler(bend, 0, 0);
        Vector3 step = q * Vector3{0, height / pieces, 0};
        // Placed by its middle, hence half a step. Pieces are 4% longer than their step to cover
        // the gaps at the bends, and narrow from full width to 0.6 at the last.
        Add(*m, trunk, p + step * 0.5f, Vary(rng, Color{0.52f, 0.40f, 0.27f}, 0.08f), q,
            {1 - 0.08f * static_cast<float>(i), height / pieces * 1.04f, 1 - 0.08f * static_cast<float>(i)});
        p += step;
    }
    // Drawn once, before the loop, so all fronds of a palm share a shade.
    Color leaf = Vary(rng, Color{0.22f, 0.52f, 0.16f}, 0.15f);
    const int fronds = 8;
    for (int i = 0; i < fronds; ++i) {
        // Fronds stand 45 degrees apart, give or take 10, and are then pitched about their own
        // sideways axis. The yaw must be applied outside the pitch, or they would not all tilt
        // alike around the trunk.
        Quaternion q = turn * Quaternion::Euler(0, 360.0f * static_cast<float>(i) / fronds + Uniform(rng, -10, 10), 0) *
                       Quaternion::Euler(Uniform(rng, 18, 38), 0, 0);
        // Half the frond's 3.8 length along its own direction, so that its inner end meets the
        // trunk's top.
        Add(*m, frond, p + q * Vector3{0, 0, 1.9f}, leaf, q, {0.9f, 0.08f, 3.8f});
    }
    Add(*m, nut, p + Vector3{0, -0.35f, 0}, Color{0.35f, 0.25f, 0.12f}, Quaternion::identity(), {0.8f, 0.6f, 0.8f});
    return m;
}

// Makes three draws, for height, width and colour. Snow draws nothing, so snowy and bare pines
// leave the generator in the same state.
std::shared_ptr<Mesh> Pine(std::mt19937& rng, bool snowy)
{
    auto m = Empty("Pine");
    static auto trunk = Mesh::Cylinder(0.25f, 1.0f, 6);
    float height = Uniform(rng, 8, 15), width = height * Uniform(rng, 0.26f, 0.34f);
    Add(*m, trunk, {0, height * 0.15f, 0}, Color{0.36f, 0.25f, 0.16f}, Quaternion::identity(), {1, height * 0.3f, 1});
    Color needles = Vary(rng, Color{0.10f, 0.30f, 0.16f}, 0.15f);
    const int tiers = 3;
    // The tiers draw no random numbers: without a window there is nothing to make them for.
    for (int i = 0; i < tiers && !kv::Application::presentationOff(); ++i) {
        float t = static_cast<float>(i) / tiers;
        // Higher tiers start higher and are shorter and narrower, and they overlap. At height 10
        // they span 2.2 to 6.8, 3.1 to 7.3 and 3.9 to 7.9, so the tree ends below its nominal
        // height.
        float base = height * (0.22f + 0.26f * t), size = height * (0.46f - 0.1f * t), r = width * (1 - 0.28f * t);
        auto cone = Mesh::Cone(r, 0, size, 8);
        Add(*m, cone, {0, base + size * 0.5f, 0}, needles);
        if (snowy) {
            // The cap starts at 0.555 of the tier's height, where the needles have narrowed to
            // 0.445 of r; at 0.55 of r it stands just outside them, and its tip just clears
            // theirs.
            auto cap = Mesh::Cone(r * 0.55f, 0, size * 0.45f, 8);
            Add(*m, cap, {0, base + size * 0.78f, 0}, Color{0.93f, 0.95f, 0.98f});
        }
    }
    return m;
}

std::shared_ptr<Mesh> Broadleaf(std::mt19937& rng)
{
    auto m = Empty("Broadleaf");
    static auto trunk = Mesh::Cylinder(0.3f, 1.0f, 6);
    static auto crown = Mesh::Sphere(1.0f, 8, 6);
    float height = Uniform(rng, 6, 10);
    Add(*m, trunk, {0, height * 0.3f, 0}, Color{0.38f, 0.28f, 0.18f}, Quaternion::identity(), {1, height * 0.6f, 1});
    Color leaves = Vary(rng, Color{0.24f, 0.46f, 0.17f}, 0.18f);
    for (int i = 0; i < 3; ++i) {
        // Braced initialisers run left to right, which fixes the order of these three draws.
        Vector3 at{Uniform(rng, -1.2f, 1.2f), height * Uniform(rng, 0.62f, 0.8f), Uniform(rng, -1.2f, 1.2f)};
        float r = height * Uniform(rng, 0.22f, 0.32f);
        // Varies the tree's own shade again, so the three clumps differ slightly but still match.
        Add(*m, crown, at, Vary(rng, leaves, 0.08f), Quaternion::identity(), {r, r * 0.85f, r});
    }
    return m;
}

std::shared_ptr<Mesh> Rock(std::mt19937& rng, Color color)
{
    // The count comes from a real sphere even when nothing is drawn, and must use the same
    // arguments as the one below, or the two modes would make different numbers of draws.
    static const size_t corners = Mesh::Sphere(1.0f, 7, 5)->vertices.size();
    const bool drawn = !kv::Application::presentationOff();
    // A fresh sphere per rock, since its corners are moved in place; a shared one would be
    // deformed further each time.
    auto m = drawn ? Mesh::Sphere(1.0f, 7, 5) : Empty("Rock");
    m->name = "Rock";
    float sx = Uniform(rng, 0.8f, 2.4f), sy = Uniform(rng, 0.5f, 1.4f), sz = Uniform(rng, 0.8f, 2.2f);
    // Every corner draws its number, drawn or not, so that the props placed after it stand
    // in the same places either way.
    for (size_t i = 0; i < corners; ++i) {
        float k = 1 + Uniform(rng, -0.18f, 0.18f);
        if (!drawn) continue;
        Vector3& v = m->vertices[i];
        // One k for all three axes moves the corner in or out from the centre. The lift of 0.35 sy
        // leaves the lower part sunk: with sy at 1 the rock spans about -0.65 to 1.35 before the
        // jitter.
        v = {v.x * sx * k, v.y * sy * k + sy * 0.35f, v.z * sz * k};
    }
    // Must come before the early return, as it makes a draw.
    const Color tint = Vary(rng, color, 0.12f);
    if (!drawn) return m;
    m->RecalculateNormals();
    m->SetVertexColor(tint);
    return m;
}

std::shared_ptr<Mesh> House(float width, float depth, float height, Color walls, Color roof)
{
    auto m = Empty("House");
    static auto box = Mesh::Box();
    Add(*m, box, {0, height / 2, 0}, walls, Quaternion::identity(), {width, height, depth});
    // Larger than the walls by 0.8, which leaves eaves of 0.4 on every side.
    Add(*m, Prism(width + 0.8f, depth + 0.8f, height * 0.55f), {0, height, 0}, roof);
    Color glass{0.25f, 0.33f, 0.42f}, door{0.35f, 0.22f, 0.14f};
    // Windows and a door on both long sides, so either side can face the road.
    for (float side : {-1.0f, 1.0f}) {
        // Panes are 0.06 thick and centred 0.02 outside the wall, so they stand out by 0.05 and do
        // not flicker against its surface.
        float x = side * (width / 2 + 0.02f);
        for (float z : {-depth * 0.3f, depth * 0.3f})
            Add(*m, box, {x, height * 0.58f, z}, glass, Quaternion::identity(), {0.06f, 1.1f, 1.3f});
        Add(*m, box, {x, 1.0f, 0}, door, Quaternion::identity(), {0.06f, 2.0f, 1.0f});
    }
    // Spans 1.1 to 1.7 times the wall height: the foot is hidden inside the roof and the top
    // clears the ridge at 1.55.
    Add(*m, box, {width * 0.25f, height * 1.4f, depth * 0.2f}, Color{0.55f, 0.3f, 0.25f}, Quaternion::identity(),
        {0.7f, height * 0.6f, 0.7f});  // chimney
    return m;
}

// The post stands at the origin and the rails run to +Z. Panels set end to end use the next one's
// post, so the last needs a post of its own if its end is to be closed.
std::shared_ptr<Mesh> Fence_panel(float length, Color color)
{
    auto m = Empty("Fence");
    static auto box = Mesh::Box();
    Add(*m, box, {0, 0.6f, 0}, color, Quaternion::identity(), {0.12f, 1.2f, 0.12f});
    Add(*m, box, {0, 0.45f, length / 2}, color, Quaternion::identity(), {0.06f, 0.12f, length});
    Add(*m, box, {0, 0.95f, length / 2}, color, Quaternion::identity(), {0.06f, 0.12f, length});
    return m;
}

std::shared_ptr<Mesh> Tyre_stack()
{
    auto m = Empty("Tyres");
    static auto tyre = Mesh::Torus(0.42f, 0.18f, 12, 6);
    // The 0.34 step is a little under the tube's 0.36 thickness, so the tyres press into each
    // other; the first rests on the ground.
    for (int i = 0; i < 4; ++i) Add(*m, tyre, {0, 0.18f + 0.34f * static_cast<float>(i), 0}, Color{0.08f, 0.08f, 0.09f});
    return m;
}

std::shared_ptr<Mesh> Barrier(float length)
{
    auto m = Empty("Barrier");
    static auto box = Mesh::Box();
    // Blocks are near 1 m but stretched to fill the length exactly: 7.4 m gives 7 of about 1.06 m,
    // and 0.3 m still gives one.
    int blocks = std::max(1, static_cast<int>(std::round(length / 1.0f)));
    float each = length / static_cast<float>(blocks);
    for (int i = 0; i < blocks; ++i)
        Add(*m, box, {0, 0.45f, each * (static_cast<float>(i) + 0.5f)},
            i % 2 ? Color{0.95f, 0.95f, 0.95f} : Color{0.85f, 0.1f, 0.1f}, Quaternion::identity(), {0.6f, 0.9f, each});
    return m;
}

std::shared_ptr<Mesh> Traffic_cone()
{
    auto m = Empty("Cone");
    Add(*m, Mesh::Cone(0.22f, 0.03f, 0.75f, 10), {0, 0.38f, 0}, Color{1.0f, 0.45f, 0.05f});
    Add(*m, Mesh::Box(), {0, 0.02f, 0}, Color{0.15f, 0.15f, 0.15f}, Quaternion::identity(), {0.5f, 0.04f, 0.5f});
    return m;
}

std::shared_ptr<Mesh> Grandstand(float length)
{
    auto m = Empty("Grandstand");
    static auto box = Mesh::Box();
    // Rows climb towards -X, each a solid block from the ground, from 0.6 to 3.6 high, so the
    // seats face +X. The stand runs from the origin along +Z.
    for (int step = 0; step < 6; ++step) {
        float h = 0.6f + 0.6f * static_cast<float>(step);
        Add(*m, box, {-0.9f * static_cast<float>(step), h / 2, length / 2}, step % 2 ? Color{0.7f, 0.72f, 0.75f} : Color{0.2f, 0.35f, 0.7f},
            Quaternion::identity(), {0.9f, h, length});
    }
    // The extra metre of length lets the roof overhang both ends by 0.5.
    Add(*m, box, {-2.2f, 7.0f, length / 2}, Color{0.9f, 0.9f, 0.92f}, Quaternion::Euler(0, 0, -8), {6.5f, 0.2f, length + 1});
    for (float z : {0.0f, length})
        Add(*m, box, {-4.8f, 3.5f, z}, Color{0.5f, 0.5f, 0.55f}, Quaternion::identity(), {0.3f, 7.0f, 0.3f});
    return m;
}

std::shared_ptr<Mesh> Disc(float radius, int segments, Color color)
{
    auto m = Empty("Disc");
    m->vertices.push_back({0, 0, 0});
    for (int i = 0; i < segments; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
        m->vertices.push_back({std::sin(a) * radius, 0, std::cos(a) * radius});
    }
    for (int i = 0; i < segments; ++i) {
        // Vertex 0 is the centre, so the rim starts at 1. The modulo closes the ring: with 8
        // segments the last triangle is 0, 8, 1.
        auto a = static_cast<std::uint32_t>(1 + i), b = static_cast<std::uint32_t>(1 + (i + 1) % segments);
        // Angle grows from +Z towards +X, clockwise seen from above: centre, a, b faces up.
        m->triangles.insert(m->triangles.end(), {0u, a, b});
    }
    m->normals.assign(m->vertices.size(), Vector3::up());
    m->SetVertexColor(color);
    return m;
}

// The origin is the middle of the low edge, and the slope climbs to its full height at z = length.
// There is no underside. Nothing here goes through Add, so the mesh is built whether or not
// anything is presented.
std::shared_ptr<Mesh> Ramp(float width, float length, float height, Color top, Color sides)
{
    auto m = Empty("Ramp");
    float w = width / 2;
    Vector3 a{-w, 0, 0}, b{w, 0, 0}, c{-w, height, length}, d{w, height, length}, e{-w, 0, length}, f{w, 0, length};
    // Corners are repeated per triangle because the faces meeting at an edge need their own normal
    // and colour. Colours must be added in step with the vertices.
    auto tri = [&](Vector3 p, Vector3 q, Vector3 r, Color col) {
        auto base = static_cast<std::uint32_t>(m->vertices.size());
        m->vertices.insert(m->vertices.end(), {p, q, r});
        m->colors.insert(m->colors.end(), {col, col, col});
        m->triangles.insert(m->triangles.end(), {base, base + 1, base + 2});
    };
    tri(a, c, b, top), tri(b, c, d, top);        // the slope
    tri(f, d, c, sides), tri(f, c, e, sides);    // the back face (+Z)
    tri(a, e, c, sides);                         // left side
    tri(b, d, f, sides);                         // right side
    m->RecalculateNormals();
    return m;
}

}  // namespace Props
