#include "scenes/track/Race_markers.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/Object_names.h"
#include "scenes/track/Centre_line.h"
#include "scenes/track/Track_data.h"
#include "scenes/track/Track_shape.h"

using kv::Color;
using kv::GameObject;
using kv::Vector3;

namespace {

// Tall and deep enough that a bike at full speed is inside for at least one physics step.
constexpr float Trigger_height = 6, Trigger_depth = 4;

GameObject* Shape(GameObject* parent, const char* name, const std::shared_ptr<kv::Mesh>& mesh, Vector3 local, Vector3 scale,
                  Color color)
{
    GameObject* o = GameObject::Create(name, parent->transform());
    o->transform()->SetLocalPosition(local);
    o->transform()->SetLocalScale(scale);
    auto* r = o->AddComponent<kv::MeshRenderer>();
    r->mesh = mesh;
    r->SetSharedMaterial(kv::Material::Create(name, color));
    return o;
}

void Add_trigger(GameObject* o, float across)
{
    auto* box = o->AddComponent<kv::BoxCollider>();
    box->SetIsTrigger(true);
    // Local X runs along the road, Z across it.
    box->SetSize({Trigger_depth, Trigger_height, across});
    box->SetCenter({0, Trigger_height / 2, 0});
}

}  // namespace

float Heading_yaw(Vector3 h) { return std::atan2(h.x, h.z) * 57.2957795f; }

float Checkpoint_yaw(Vector3 heading)
{
    float yaw = Heading_yaw(heading) + 90.0f;
    return yaw < 0 ? yaw + 360.0f : yaw;
}

std::vector<float> Checkpoint_distances(const Track_data& t, float lap)
{
    std::vector<float> after;
    if (t.checkpoint_every > 0) {
        // Evenly spread so the last one does not sit on the finish line.
        int count = std::max(1, static_cast<int>(std::floor(lap / t.checkpoint_every)) - 1);
        float step = lap / static_cast<float>(count + 1);
        for (int i = 1; i <= count; ++i) after.push_back(step * static_cast<float>(i));
    } else {
        after = t.checkpoint_at;
        std::sort(after.begin(), after.end());
    }
    for (float& d : after) d = std::fmod(t.finish + d, lap);
    return after;
}

std::vector<GameObject*> Build_checkpoints(const Track_data& t, const Centre_line& line)
{
    std::vector<GameObject*> out;
    if (!t.laps) return out;
    const float across = 2 * Road_half_extent(t.road_width, t.verge) + 6;
    int number = 1;
    for (float d : Checkpoint_distances(t, line.length())) {
        Line_sample s = line.At(d);
        GameObject* cp = GameObject::Create("Checkpoint_" + std::to_string(number++));
        cp->tag = "Chackpoint";
        // On the road surface: the bike is put back here after a crash.
        cp->transform()->SetPosition(s.position + Vector3{0, 0.05f, 0});
        cp->transform()->SetEulerAngles({0, Checkpoint_yaw(s.heading), 0});
        Add_trigger(cp, across);
        out.push_back(cp);
    }
    return out;
}

GameObject* Build_finish_line(const Track_data& t, const Centre_line& line)
{
    if (!t.laps) return nullptr;
    Line_sample s = line.At(t.finish);
    GameObject* finish = GameObject::Create(Object_tags::Lap_finish_line);
    finish->tag = Object_tags::Lap_finish_line;
    finish->transform()->SetPosition(s.position + Vector3{0, 0.05f, 0});
    finish->transform()->SetEulerAngles({0, Checkpoint_yaw(s.heading), 0});
    Add_trigger(finish, 2 * Road_half_extent(t.road_width, t.verge) + 6);

    // Chequered paint: two rows of squares across the asphalt.
    auto paint = std::make_shared<kv::Mesh>();
    paint->name = "Finish_line_paint";
    const float square = 1.0f, half = t.road_width / 2;
    const int columns = static_cast<int>(t.road_width / square);
    for (int row = 0; row < 2; ++row) {
        for (int c = 0; c < columns; ++c) {
            float x0 = -half + square * static_cast<float>(c), z0 = square * (static_cast<float>(row) - 1);
            Color col = (row + c) % 2 ? Color{0.05f, 0.05f, 0.05f} : Color{0.97f, 0.97f, 0.97f};
            auto base = static_cast<std::uint32_t>(paint->vertices.size());
            // In the paint's own frame: X across the road, Z along it, lifted clear of the asphalt.
            paint->vertices.insert(paint->vertices.end(), {{x0, 0.0f, z0}, {x0 + square, 0.0f, z0}, {x0, 0.0f, z0 + square},
                                                           {x0 + square, 0.0f, z0 + square}});
            paint->colors.insert(paint->colors.end(), {col, col, col, col});
            paint->triangles.insert(paint->triangles.end(), {base, base + 2, base + 1, base + 1, base + 2, base + 3});
        }
    }
    paint->normals.assign(paint->vertices.size(), Vector3::up());
    GameObject* painted = GameObject::Create("Finish_line_paint");
    painted->transform()->SetPosition(s.position + Vector3{0, 0.035f, 0});
    painted->transform()->SetEulerAngles({0, Heading_yaw(s.heading), 0});
    auto* r = painted->AddComponent<kv::MeshRenderer>();
    r->mesh = paint;
    r->SetSharedMaterial(kv::Material::Create("Finish_line_paint"));
    return finish;
}

GameObject* Build_spawn_point(const Track_data& t, const Centre_line& line)
{
    Line_sample s = line.At(t.finish - t.spawn_behind);
    GameObject* spawn = GameObject::Create(Object_tags::Spawn_point);
    spawn->tag = Object_tags::Spawn_point;
    // The bike's nose is its +Z: created here it faces along the road.
    spawn->transform()->SetPosition(s.position + Vector3{0, 0.02f, 0});
    spawn->transform()->SetEulerAngles({0, Heading_yaw(s.heading), 0});
    return spawn;
}

void Add_start_lamps(GameObject* gantry, float beam_y)
{
    // The light box hangs low on two rods: the chase camera at the start looks down onto
    // the bike, and lamps up at the beam would sit above the top of the screen.
    const float lamp_y = Start_lamp_height;
    auto box = kv::Mesh::Box();
    Color steel{0.55f, 0.57f, 0.6f};
    for (float side : {-1.0f, 1.0f})
        Shape(gantry, side < 0 ? "Light_rod_left" : "Light_rod_right", box, {side * 1.9f, (beam_y + lamp_y) / 2, -0.1f},
              {0.12f, beam_y - lamp_y, 0.12f}, steel);
    Shape(gantry, "Light_box", box, {0, lamp_y, -0.1f}, {4.6f, 1.3f, 0.5f}, Color{0.06f, 0.06f, 0.07f});
    // The lamps, dark until the start sequence colours them; each has its own material.
    auto lamp = kv::Mesh::Sphere(0.42f, 16, 10);
    const char* names[] = {"Red", "Yellow_1", "Yellow_2", "Green"};
    for (int i = 0; i < 4; ++i)
        Shape(gantry, names[i], lamp, {-1.65f + 1.1f * static_cast<float>(i), lamp_y, -0.4f}, Vector3::one(),
              Color{0.12f, 0.12f, 0.12f});
}

GameObject* Build_start_gantry(const Track_data& t, const Centre_line& line)
{
    Line_sample s = line.At(t.finish + t.gantry);
    const float outer = Road_half_extent(t.road_width, t.verge), post_x = outer + 1.0f, top = 7.0f;
    GameObject* gantry = GameObject::Create(Object_names::Traffic_lights);
    gantry->transform()->SetPosition(s.position);
    // +Z along the road: riders come from -Z and see the lamps' front.
    gantry->transform()->SetEulerAngles({0, Heading_yaw(s.heading), 0});

    auto box = kv::Mesh::Box();
    Color steel{0.55f, 0.57f, 0.6f};
    for (float side : {-1.0f, 1.0f}) {
        GameObject* post = Shape(gantry, side < 0 ? "Gantry_post_left" : "Gantry_post_right", box, {side * post_x, top / 2, 0},
                                 {0.5f, top, 0.5f}, steel);
        post->tag = "Obstacle";
        post->AddComponent<kv::BoxCollider>();
    }
    Shape(gantry, "Gantry_beam", box, {0, top + 0.4f, 0}, {2 * post_x + 0.5f, 0.8f, 0.6f}, steel);
    Add_start_lamps(gantry, top);

    GameObject* banner = GameObject::Create("Banner_text", gantry->transform());
    banner->transform()->SetLocalPosition({0, top + 0.4f, -0.32f});
    auto* text = banner->AddComponent<kv::TextMesh>();
    text->text = t.name;
    text->fontSize = 60;
    text->characterSize = 0.09f;
    text->anchor = kv::TextAnchor::MiddleCenter;
    text->alignment = kv::TextAlignment::Center;
    text->bold = true;
    return gantry;
}

std::vector<GameObject*> Build_turn_signs(const Track_data& t, const Centre_line& line)
{
    std::vector<GameObject*> out;
    if (t.turn_sign_radius <= 0) return out;
    const auto& S = line.samples();
    const int n = static_cast<int>(S.size());
    const float limit = 1.0f / t.turn_sign_radius;
    auto sharp = [&](int i) {
        float c = S[static_cast<size_t>(((i % n) + n) % n)].curvature;
        return std::fabs(c) > limit ? (c > 0 ? 1 : -1) : 0;
    };
    // Start the scan on a stretch that is not a sharp bend, so no bend is cut in two.
    int start = 0;
    while (start < n && sharp(start) != 0) ++start;
    if (start == n) return out;
    const float outer = Road_half_extent(t.road_width, t.verge);
    auto board = kv::Mesh::Box();
    auto post = kv::Mesh::Cylinder(0.07f, 1.0f, 8);
    for (int k = 1; k <= n; ++k) {
        int i = start + k, dir = sharp(i);
        if (dir == 0 || sharp(i - 1) == dir) continue;
        int length = 0;
        while (length < n && sharp(i + length) == dir) ++length;
        if (static_cast<float>(length) * line.spacing() < 8) continue;

        Line_sample s = line.At(S[static_cast<size_t>(i % n)].distance - t.turn_sign_before);
        // On the outside of the bend, where the rider looks.
        float side = dir > 0 ? -1.0f : 1.0f;
        GameObject* sign = GameObject::Create("Turn_sign");
        sign->transform()->SetPosition(s.position + s.right * (side * (outer + 2.2f)));
        sign->transform()->SetEulerAngles({0, Heading_yaw(s.heading), 0});
        Shape(sign, "Post", post, {0, 1.0f, 0.1f}, {1, 2.0f, 1}, Color{0.6f, 0.6f, 0.62f});
        Shape(sign, "Board", board, {0, 2.3f, 0.05f}, {3.2f, 1.0f, 0.08f}, Color{0.08f, 0.08f, 0.1f});
        sign->tag = "Obstacle";
        auto* collider = sign->AddComponent<kv::BoxCollider>();
        collider->SetSize({0.4f, 2.8f, 0.4f});
        collider->SetCenter({0, 1.4f, 0.1f});

        // A chevron that moves the way the road turns: mirrored for a left bend.
        GameObject* chevron = GameObject::Create(dir > 0 ? "Chevron_right" : "Chevron_left", sign->transform());
        chevron->transform()->SetLocalPosition({0, 2.3f, -0.02f});
        chevron->transform()->SetLocalScale({dir > 0 ? 1.0f : -1.0f, 1, 1});
        auto* text = chevron->AddComponent<kv::TextMesh>();
        text->text = "  >";
        text->fontSize = 100;
        text->characterSize = 0.075f;
        text->anchor = kv::TextAnchor::MiddleCenter;
        text->alignment = kv::TextAlignment::Center;
        text->color = Color{1.0f, 0.82f, 0.1f};
        text->bold = true;
        out.push_back(sign);
        k += length;
    }
    return out;
}
