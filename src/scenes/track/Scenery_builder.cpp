/*
 * Turns a track's scenery and obstacle entries into game objects: props end up in one merged mesh
 * drawn in tiles, while lakes, the sea and the collision boxes are objects of their own.
 * Build_scenery hands the entries one by one to a Placer, whose methods find a spot from the
 * centre line, road map and terrain, so those three must be complete beforehand. Along the way
 * Prop only queues mesh parts and Collider creates boxes at once; the queue is combined after the
 * last entry. Scattered props and houses draw from a generator seeded by their own entry, so one
 * entry's draws never shift another's.
 */
#include "scenes/track/Scenery_builder.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "scenes/track/Centre_line.h"
#include "scenes/track/Mesh_tiles.h"
#include "scenes/track/Props.h"
#include "scenes/track/Race_markers.h"
#include "scenes/track/Road_map.h"
#include "scenes/track/Terrain_mesh.h"
#include "scenes/track/Track_data.h"
#include "scenes/track/Track_shape.h"

using kv::Color;
using kv::GameObject;
using kv::Quaternion;
using kv::Vector3;

namespace {

// Props closer than this to the road's edge get colliders.
constexpr float Hit_zone = 14;

// Working state for one Build_scenery call. It holds references to the caller's data and to the
// result, so it must not outlive them.
struct Placer {
    const Track_data& t;
    const Centre_line& line;
    const Road_map& roads;
    const Terrain& terrain;
    Scenery_objects& out;
    std::vector<std::shared_ptr<kv::Mesh>> keep;  // the parts live until they are merged
    std::vector<kv::MeshPart> parts;

    // Queues a mesh for the merge. MeshPart holds a bare pointer, so the shared pointer goes into
    // `keep` as well; without it a freshly built prop would be freed on return.
    void Prop(const std::shared_ptr<kv::Mesh>& mesh, Vector3 at, float yaw, Color tint = Color::white())
    {
        keep.push_back(mesh);
        parts.push_back({mesh.get(), kv::Matrix4x4::TRS(at, Quaternion::Euler(0, yaw, 0), Vector3::one()), tint});
        ++out.prop_count;
    }

    // `at` is the middle of the box's base, not of the box: the centre is raised by half the
    // height, so a box 1.5 high spans 0 to 1.5 above `at`.
    void Collider(const char* name, Vector3 at, float yaw, Vector3 size)
    {
        GameObject* o = GameObject::Create(name);
        o->tag = "Obstacle";
        o->transform()->SetPosition(at);
        o->transform()->SetEulerAngles({0, yaw, 0});
        auto* box = o->AddComponent<kv::BoxCollider>();
        box->SetSize(size);
        box->SetCenter({0, size.y / 2, 0});
        out.obstacles.push_back(o);
    }

    // Searches the whole scenery list, so a lake keeps props away even when its entry comes after
    // theirs. The centre is a map position: its y is the world's z.
    bool In_lake(float x, float z, float clearance) const
    {
        for (const Scenery_data& s : t.scenery)
            if (s.kind == "lake" && std::hypot(x - s.centre.x, z - s.centre.y) < s.radius + clearance) return true;
        return false;
    }

    Vector3 Ground(float x, float z) const { return {x, terrain.Height(x, z), z}; }

    // Sides of the road an entry asks for: -1 left, +1 right.
    static std::vector<float> Sides(const std::string& side)
    {
        // Text other than "left" or "right", empty included, gives both sides.
        if (side == "left") return {-1};
        if (side == "right") return {1};
        return {-1, 1};
    }

    // Rejection sampling: draws random points and keeps those that fit, giving up after 40 tries
    // per wanted prop. A narrow band between `near` and `far` can therefore end with fewer than
    // `count`.
    void Scatter(const Scenery_data& s)
    {
        std::mt19937 rng(s.seed * 7919u + 13u);
        // Stays 30 inside the border, so the land must be more than 60 across each way for the
        // ranges to be valid.
        std::uniform_real_distribution<float> ux(terrain.min().x + 30, terrain.max().x - 30), uz(terrain.min().y + 30, terrain.max().y - 30);
        int placed = 0;
        for (int attempt = 0; attempt < s.count * 40 && placed < s.count; ++attempt) {
            float x = ux(rng), z = uz(rng);
            float edge = roads.Edge_distance(x, z);
            // The edge distance is negative on the road, so a `near` of zero or more keeps props
            // off it. With near 5 and far 40, points at 3 and 45 are both dropped.
            if (edge < s.near || edge > s.far || In_lake(x, z, 4)) continue;
            Vector3 at = Ground(x, z) + Vector3{0, -0.15f, 0};
            // Drawn for trees too, though only rocks use it; drawing it only for rocks would
            // change every tree after the first.
            float yaw = std::uniform_real_distribution<float>(0, 360)(rng);
            if (s.kind == "rocks") {
                Color c = s.has_color ? s.color : Color{0.48f, 0.46f, 0.44f};
                Prop(Props::Rock(rng, c), at, yaw);
                if (edge < Hit_zone) Collider("Rock", at, yaw, {2.5f, 1.5f, 2.5f});
            } else if (s.type == "palm") {
                Prop(Props::Palm(rng), at, 0);
            } else if (s.type == "pine") {
                Prop(Props::Pine(rng, s.snowy), at, 0);
            } else {
                Prop(Props::Broadleaf(rng), at, 0);
            }
            ++placed;
        }
    }

    // A negative `to` means up to the end of the centre line.
    float To(const Scenery_data& s) const { return s.to < 0 ? line.length() : s.to; }

    void Houses(const Scenery_data& s)
    {
        std::mt19937 rng(s.seed * 31u + 7u);
        auto u = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
        const Color walls[] = {{0.93f, 0.89f, 0.80f}, {0.82f, 0.70f, 0.58f}, {0.72f, 0.80f, 0.86f}, {0.95f, 0.95f, 0.93f}, {0.80f, 0.56f, 0.45f}};
        const Color roofs[] = {{0.55f, 0.22f, 0.16f}, {0.30f, 0.30f, 0.34f}, {0.42f, 0.28f, 0.20f}};
        const float outer = Road_half_extent(t.road_width, t.verge);
        for (float side : Sides(s.side)) {
            // Counted as well: a float step that stops advancing must never keep the loop going.
            const int most = static_cast<int>(std::ceil((To(s) - s.from) / (s.spacing * 0.85f))) + 1;
            // The bound above assumes the shortest step: from 0 to 100 at spacing 20 it is
            // ceil(100 / 17) + 1 = 7 passes.
            float d = s.from;
            for (int k = 0; k < most && d < To(s); ++k, d += s.spacing * u(0.85f, 1.15f)) {
                Line_sample p = line.At(t.finish + d);
                float w = u(8, 11), depth = u(9, 13), h = u(4.5f, 6.5f);
                // Puts the near wall `offset` beyond the verge. With offset 6 and w 10 the centre
                // lies 11 out, and the test below asks for 9.5, so the house's own road passes it
                // while a closer stretch does not.
                float off = outer + s.offset + w / 2;
                Vector3 c = p.position + p.right * (side * off);
                // Keep clear of any other stretch of road, and of the water.
                if (roads.Edge_distance(c.x, c.z) < s.offset + w / 2 - 1.5f || In_lake(c.x, c.z, 10)) continue;
                // The lowest of three points on one diagonal, so that on a slope the house digs in
                // rather than floats.
                float ground = std::min({terrain.Height(c.x, c.z), terrain.Height(c.x + 5, c.z + 5), terrain.Height(c.x - 5, c.z - 5)});
                Vector3 at{c.x, ground - 0.3f, c.z};
                float yaw = Heading_yaw(p.heading);
                // The moduli must match the lengths of `walls` and `roofs`.
                Prop(Props::House(w, depth, h, walls[rng() % 5], roofs[rng() % 3]), at, yaw);
                Collider("House", at, yaw, {w, h * 1.5f, depth});
            }
        }
    }

    void Fence(const Scenery_data& s)
    {
        const float outer = Road_half_extent(t.road_width, t.verge), panel = 3.0f;
        Color color = s.has_color ? s.color : Color{0.92f, 0.92f, 0.9f};
        for (float side : Sides(s.side)) {
            Vector3 chunk_start;
            float chunk_length = 0;
            bool open = false;
            const int most = static_cast<int>(std::ceil((To(s) - s.from) / panel)) + 1;
            float d = s.from;
            // Whole panels only: from 0 to 10 they start at 0, 3 and 6, and the last 1 stays bare.
            // The 0.01 keeps rounding from losing the final panel of an exact fit.
            for (int k = 0; k < most && d + panel <= To(s) + 0.01f; ++k, d += panel) {
                Line_sample a = line.At(t.finish + d), b = line.At(t.finish + d + panel);
                Vector3 pa = a.position + a.right * (side * (outer + s.offset)), pb = b.position + b.right * (side * (outer + s.offset));
                bool clear = roads.Edge_distance(pa.x, pa.z) > s.offset - 0.5f && !In_lake(pa.x, pa.z, 2);
                if (clear) {
                    Vector3 ga = Ground(pa.x, pa.z), gb = Ground(pb.x, pb.z);
                    // The panel is as long as the level gap between its two ground points, not a
                    // fixed 3: offset from the centre line, that gap grows outside a bend and
                    // shrinks inside it.
                    Vector3 span = gb - ga;
                    float yaw = Heading_yaw(Vector3{span.x, 0, span.z}.normalized());
                    Prop(Props::Fence_panel(Vector3{span.x, 0, span.z}.magnitude(), color), ga, yaw);
                    if (!open) chunk_start = ga, chunk_length = 0, open = true;
                    chunk_length += panel;
                }
                // One collider per few panels keeps the physics world small.
                if (open && (!clear || chunk_length >= 12)) {
                    // A blocked panel was not built, so the run ends where that panel would start;
                    // otherwise it ends at the far end of the panel just added.
                    Vector3 end = clear ? Ground(pb.x, pb.z) : Ground(pa.x, pa.z);
                    Vector3 mid = (chunk_start + end) * 0.5f, dir = end - chunk_start;
                    float len = Vector3{dir.x, 0, dir.z}.magnitude();
                    // A run restarted below and blocked at the very next panel has zero length;
                    // this skips it, as it has no direction to turn the box to.
                    if (len > 0.5f) Collider("Fence", mid, Heading_yaw(Vector3{dir.x, 0, dir.z}.normalized()), {0.3f, 1.3f, len});
                    open = false;
                    // Starts the next run at the same point, so neighbouring boxes meet.
                    if (clear) chunk_start = end, chunk_length = 0, open = true;
                }
            }
        }
    }

    void Grandstand(const Scenery_data& s)
    {
        const float outer = Road_half_extent(t.road_width, t.verge), length = 36;
        for (float side : Sides(s.side)) {
            // Begins half a length early, so the stand is centred on `at`.
            Line_sample p = line.At(t.finish + s.at - length / 2);
            Vector3 c = p.position + p.right * (side * (outer + s.offset));
            float ground = terrain.Height(c.x, c.z);
            // The seats rise away from the road: turn the stand to face it from either side.
            float yaw = Heading_yaw(p.heading) + (side < 0 ? 0.0f : 180.0f);
            Vector3 at{c.x, ground - 0.1f, c.z};
            // Turned by 180 degrees, the stand runs back against the heading, so its origin moves
            // to the far end and both sides cover the same stretch.
            if (side > 0) at = at + p.heading * length;
            Prop(Props::Grandstand(length), at, yaw);
            // In the stand's own axes the box spans -5.1 to 0.5 across and 0 to 36 along.
            Vector3 mid = at + Quaternion::Euler(0, yaw, 0) * Vector3{-2.3f, 0, length / 2};
            Collider("Grandstand", mid, yaw, {5.6f, 7.5f, length});
        }
    }

    // The drawn disc doubles as the collider, so the ice can be ridden on. With several lakes,
    // `out.lake` is the last one.
    void Lake(const Scenery_data& s)
    {
        GameObject* lake = GameObject::Create("Frozen_lake");
        lake->tag = "Terrain";
        lake->transform()->SetPosition({s.centre.x, s.level, s.centre.y});
        auto mesh = Props::Disc(s.radius, 48, s.has_color ? s.color : Color{0.78f, 0.88f, 0.95f});
        auto* r = lake->AddComponent<kv::MeshRenderer>();
        r->mesh = mesh;
        auto ice = kv::Material::Create("Ice");
        ice->SetFloat("_Glossiness", 0.85f);
        ice->SetFloat("_Metallic", 0.1f);
        r->SetSharedMaterial(ice);
        std::vector<int> idx(mesh->triangles.begin(), mesh->triangles.end());
        lake->AddComponent<kv::MeshCollider>()->SetMesh(mesh->vertices, idx);
        out.lake = lake;
    }

    // One flat plane centred under the land, which hides it wherever the ground is higher than
    // `level`. Unlike the lake it gets no collider.
    void Sea(const Scenery_data& s)
    {
        GameObject* sea = GameObject::Create("Sea");
        kv::Vector2 centre = (terrain.min() + terrain.max()) * 0.5f;
        sea->transform()->SetPosition({centre.x, s.level, centre.y});
        auto* r = sea->AddComponent<kv::MeshRenderer>();
        r->mesh = kv::Mesh::Plane(6000, 6000, 1);
        auto water = kv::Material::Create("Sea", s.has_color ? s.color : Color{0.10f, 0.42f, 0.62f});
        water->SetFloat("_Glossiness", 0.9f);
        water->SetFloat("_Metallic", 0.2f);
        r->SetSharedMaterial(water);
        out.sea = sea;
    }

    // `offset` is measured from the centre line, positive to the right, and `at` from the finish.
    void Obstacle(const Obstacle_data& o)
    {
        Line_sample p = line.At(t.finish + o.at);
        Vector3 at = p.position + p.right * o.offset;
        float outer = Road_half_extent(t.road_width, t.verge);
        // Beside the road the props stand on the land; on it, on the road.
        at.y = std::fabs(o.offset) > outer ? terrain.Height(at.x, at.z) : p.position.y;
        float yaw = Heading_yaw(p.heading);
        if (o.kind == "tyres") {
            for (int i = 0; i < 3; ++i) {
                // Stacks stand at -1.1, 0 and 1.1 along the road; the single box, 3.4 long, leaves
                // 0.6 beyond each outer stack's centre.
                Vector3 each = at + p.heading * (1.1f * static_cast<float>(i - 1));
                Prop(Props::Tyre_stack(), each, 0);
            }
            Collider("Obstacle_tyres", at, yaw, {1.2f, 1.4f, 3.4f});
        } else if (o.kind == "barrier") {
            Prop(Props::Barrier(o.length), at, yaw);
            // The barrier runs forward from `at`, so its box is centred half a length ahead.
            Collider("Obstacle_barrier", at + p.heading * (o.length / 2), yaw, {0.6f, 0.9f, o.length});
        } else {
            // Any other kind becomes a cone.
            Prop(Props::Traffic_cone(), at, 0);
            Collider("Obstacle_cone", at, 0, {0.45f, 0.75f, 0.45f});
        }
    }
};

}  // namespace

Scenery_objects Build_scenery(const Track_data& t, const Centre_line& line, const Road_map& roads, const Terrain& terrain)
{
    Scenery_objects out;
    Placer p{t, line, roads, terrain, out, {}, {}};
    for (const Scenery_data& s : t.scenery) {
        // Entries of an unknown kind are passed over silently.
        if (s.kind == "trees" || s.kind == "rocks") p.Scatter(s);
        else if (s.kind == "houses") p.Houses(s);
        else if (s.kind == "fence") p.Fence(s);
        else if (s.kind == "grandstand") p.Grandstand(s);
        else if (s.kind == "lake") p.Lake(s);
        else if (s.kind == "sea") p.Sea(s);
    }
    for (const Obstacle_data& o : t.obstacles) p.Obstacle(o);

    // Created before the early return, so `props` is set even when nothing is drawn; by then the
    // colliders, lake and sea exist too.
    GameObject* props = GameObject::Create("Scenery");
    out.props = props;
    if (kv::Application::presentationOff()) return out;  // nothing will draw them
    // Reads the meshes through the bare pointers in `parts`, so `p.keep` must still be intact
    // here.
    auto merged = kv::Mesh::Combine(p.parts);
    merged->name = "Scenery";
    auto mat = kv::Material::Create("Scenery");
    mat->SetFloat("_Glossiness", 0.1f);
    Add_tile_renderers(props, *merged, Track_tile_size, mat);
    return out;
}
