#include "scenes/Bike_model.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"

namespace {

using kv::Quaternion;
using kv::Vector3;
using MaterialPtr = std::shared_ptr<kv::Material>;

// How far a round part's facets may fall inside its true outline: that of the tyre's tube,
// the roundest thing the eye follows. Small parts (lamps, mirrors, stalks) need far fewer
// facets for it than the big ones, and every triangle costs a software GL the same set-up
// whatever its size on screen.
constexpr float kFacetError = 0.0017f;

// Facets around a circle of this radius for that error, at least 8 so it still reads as
// round, and never more than the part was drawn with before.
int Facets(float radius, int most)
{
    if (radius <= kFacetError) return std::min(8, most);
    int needed = static_cast<int>(std::ceil(3.14159265f / std::acos(1 - kFacetError / radius)));
    return std::clamp(needed, std::min(8, most), most);
}

// Primitives gathered into one mesh per part, so a part is one object and one draw.
class Shapes {
public:
    Shapes& Box(Vector3 centre, Vector3 size, Vector3 euler = {})
    {
        return Add(kv::Mesh::Box(size), kv::Matrix4x4::TRS(centre, Quaternion::Euler(euler), Vector3::one()));
    }
    // An ellipsoid with these diameters.
    Shapes& Ball(Vector3 centre, Vector3 diameters, Vector3 euler = {})
    {
        int segments = Facets(0.5f * std::max({diameters.x, diameters.y, diameters.z}), 24);
        return Add(kv::Mesh::Sphere(0.5f, segments, std::max(4, segments * 2 / 3)),
                   kv::Matrix4x4::TRS(centre, Quaternion::Euler(euler), diameters));
    }
    // A box stretched from a to b, w wide and h high across.
    Shapes& Beam(Vector3 a, Vector3 b, float w, float h)
    {
        Vector3 d = b - a;
        return Add(kv::Mesh::Box({w, h, d.magnitude()}),
                   kv::Matrix4x4::TRS((a + b) * 0.5f, Quaternion::LookRotation(d.normalized()), Vector3::one()));
    }
    // A round bar from a to b with rounded ends.
    Shapes& Limb(Vector3 a, Vector3 b, float radius)
    {
        Vector3 d = b - a;
        float length = d.magnitude() + 2 * radius;
        return Add(kv::Mesh::Capsule(radius, length, Facets(radius, 12), 4),
                   kv::Matrix4x4::TRS((a + b) * 0.5f, Quaternion::FromToRotation(Vector3::up(), d), Vector3::one()));
    }
    // A cut cylinder (or cone) from a to b.
    Shapes& Rod(Vector3 a, Vector3 b, float radiusA, float radiusB, int segments = 14)
    {
        Vector3 d = b - a;
        return Add(kv::Mesh::Cone(radiusA, radiusB, d.magnitude(), Facets(std::max(radiusA, radiusB), segments)),
                   kv::Matrix4x4::TRS((a + b) * 0.5f, Quaternion::FromToRotation(Vector3::up(), d), Vector3::one()));
    }
    // A flat round disc facing along X, for wheels, covers and discs.
    Shapes& Disc(Vector3 centre, float radius, float thickness, int segments = 28)
    {
        return Add(kv::Mesh::Cylinder(radius, thickness, Facets(radius, segments)),
                   kv::Matrix4x4::TRS(centre, Quaternion::Euler(0, 0, 90), Vector3::one()));
    }
    // A ring about the X axis, for tyres and rim lips. Both keep the wheel's outline at its
    // full count, so the rim never shows corners against the tyre; only the tube gets fewer.
    Shapes& Ring(Vector3 centre, float major, float minor)
    {
        return Add(kv::Mesh::Torus(major, minor, 40, Facets(minor, 14)),
                   kv::Matrix4x4::TRS(centre, Quaternion::Euler(0, 0, 90), Vector3::one()));
    }

    std::shared_ptr<kv::Mesh> Build(const std::string& name) const
    {
        auto mesh = kv::Mesh::Combine(parts_);
        mesh->name = name;
        return mesh;
    }

private:
    Shapes& Add(std::shared_ptr<kv::Mesh> mesh, const kv::Matrix4x4& m)
    {
        kept_.push_back(mesh);
        parts_.push_back({mesh.get(), m, kv::Color::white()});
        return *this;
    }
    std::vector<std::shared_ptr<kv::Mesh>> kept_;
    std::vector<kv::MeshPart> parts_;
};

kv::GameObject* Child(kv::GameObject* parent, const std::string& name, Vector3 at = {})
{
    kv::GameObject* object = kv::GameObject::Create(name, parent->transform());
    object->transform()->SetLocalPosition(at);
    return object;
}

kv::MeshRenderer* Part(kv::GameObject* parent, const std::string& name, const Shapes& shapes, const MaterialPtr& material,
                       std::vector<kv::MeshRenderer*>* group = nullptr)
{
    auto* renderer = Child(parent, name)->AddComponent<kv::MeshRenderer>();
    renderer->mesh = shapes.Build(name);
    renderer->SetSharedMaterial(material);
    if (group) group->push_back(renderer);
    return renderer;
}

MaterialPtr Surface(const char* name, kv::Color color, float metallic, float smoothness)
{
    auto material = kv::Material::Create(name, color);
    material->SetFloat("_Metallic", metallic);
    material->SetFloat("_Glossiness", smoothness);
    return material;
}

MaterialPtr Lamp(const char* name, kv::Color color)
{
    auto material = kv::Material::Create(name, color);
    material->emissive = true;
    material->emissionColor = color;
    return material;
}

// The fixed materials, made once per process and shared by every bike. They may outlive an
// engine reset: nothing changes them, and a component that changes a bike's material gets
// a copy of its own (MeshRenderer::material).
struct Fixed {
    MaterialPtr rubber = Surface("Bike_tyre", {0.05f, 0.05f, 0.055f, 1}, 0.0f, 0.25f);
    MaterialPtr chrome = Surface("Bike_chrome", {0.82f, 0.83f, 0.86f, 1}, 1.0f, 0.85f);
    MaterialPtr alloy = Surface("Bike_alloy", {0.35f, 0.36f, 0.4f, 1}, 0.8f, 0.6f);
    MaterialPtr black = Surface("Bike_black", {0.07f, 0.07f, 0.08f, 1}, 0.2f, 0.45f);
    MaterialPtr seat = Surface("Bike_seat", {0.09f, 0.08f, 0.08f, 1}, 0.0f, 0.2f);
    MaterialPtr glass = [] {
        auto m = Surface("Bike_screen", {0.35f, 0.45f, 0.55f, 0.45f}, 0.3f, 0.9f);
        m->renderMode = kv::RenderMode::Transparent;
        return m;
    }();
    MaterialPtr headlight = Lamp("Bike_headlight", {1.0f, 0.97f, 0.85f, 1});
    MaterialPtr tail_light = Lamp("Bike_tail_light", {1.0f, 0.08f, 0.05f, 1});
    MaterialPtr suit = Surface("Rider_suit", {0.1f, 0.1f, 0.12f, 1}, 0.1f, 0.35f);
    MaterialPtr suit_trim = Surface("Rider_suit_trim", {0.9f, 0.9f, 0.92f, 1}, 0.1f, 0.4f);
    MaterialPtr visor = Surface("Rider_visor", {0.02f, 0.03f, 0.05f, 1}, 0.9f, 0.95f);
    MaterialPtr dial = Lamp("Bike_dial", {0.02f, 0.05f, 0.08f, 1});

    static const Fixed& Get()
    {
        static const Fixed fixed;
        return fixed;
    }
};

constexpr float kWheelRadius = 0.31f;
constexpr Vector3 kFrontAxle{0, kWheelRadius, 0.70f};
constexpr Vector3 kRearAxle{0, kWheelRadius, -0.70f};
constexpr Vector3 kSteeringHead{0, 0.95f, 0.50f};

void Build_wheel(kv::GameObject* wheel, const Bike_materials& m, const Fixed& f, bool front, Bike_model& out)
{
    Part(wheel, "Tyre", Shapes().Ring({}, 0.245f, 0.068f), f.rubber);
    Shapes rim;
    rim.Ring({}, 0.2f, 0.016f).Disc({}, 0.045f, 0.12f);
    for (int i = 0; i < 5; ++i) {  // five split spokes
        float a = static_cast<float>(i) * 72.0f * 3.14159265f / 180.0f;
        Vector3 tip{0, 0.19f * std::sin(a), 0.19f * std::cos(a)};
        rim.Beam({0, 0, 0}, tip, 0.025f, 0.022f);
    }
    Part(wheel, "Rim", rim, m.Engine_secondary, &out.Engine_secondary_colors);
    Shapes brake;
    if (front) {
        brake.Disc({0.07f, 0, 0}, 0.15f, 0.008f).Disc({-0.07f, 0, 0}, 0.15f, 0.008f);
    } else {
        brake.Disc({-0.07f, 0, 0}, 0.11f, 0.008f).Disc({0.07f, 0, 0}, 0.1f, 0.02f);  // disc and sprocket
    }
    Part(wheel, "Brake_discs", brake, f.chrome);
}

void Build_rider(kv::GameObject* rider, const Bike_materials& m, const Fixed& f, Bike_model& out)
{
    Shapes suit;
    suit.Limb({0, 1.08f, -0.27f}, {0, 1.30f, 0.10f}, 0.15f);  // torso, tucked forward
    for (float s : {-1.0f, 1.0f}) {
        suit.Limb({s * 0.16f, 1.3f, 0.08f}, {s * 0.23f, 1.1f, 0.22f}, 0.055f);   // upper arm
        suit.Limb({s * 0.23f, 1.1f, 0.22f}, {s * 0.26f, 0.99f, 0.40f}, 0.048f);  // forearm
    }
    Part(rider, "Rider_suit", suit, f.suit);
    Shapes trim;
    trim.Limb({0, 1.17f, -0.27f}, {0, 1.37f, 0.07f}, 0.06f);  // back hump and stripe
    for (float s : {-1.0f, 1.0f}) trim.Ball({s * 0.26f, 0.98f, 0.42f}, {0.09f, 0.08f, 0.11f});  // glove
    Part(rider, "Rider_trim", trim, f.suit_trim);
    // Each leg turns about its hip; the left one is the knee the lean animation swings out.
    for (float s : {-1.0f, 1.0f}) {
        const Vector3 hip{s * 0.12f, 1.05f, -0.24f};
        kv::GameObject* leg = Child(rider, s < 0 ? "Knee_left" : "Knee_right", hip);
        auto at = [&](Vector3 p) { return p - hip; };
        Shapes limbs;
        limbs.Limb(at(hip), at({s * 0.22f, 0.92f, 0.12f}), 0.075f);                     // thigh
        limbs.Limb(at({s * 0.22f, 0.92f, 0.12f}), at({s * 0.17f, 0.56f, -0.16f}), 0.06f);  // shin
        Part(leg, "Leg_suit", limbs, f.suit);
        Shapes gear;
        gear.Ball(at({s * 0.22f, 0.93f, 0.12f}), {0.13f, 0.13f, 0.13f});            // knee slider
        gear.Box(at({s * 0.17f, 0.5f, -0.12f}), {0.1f, 0.12f, 0.24f}, {10, 0, 0});  // boot
        Part(leg, "Leg_trim", gear, f.suit_trim);
    }
    Part(rider, "Helmet", Shapes().Ball({0, 1.43f, 0.24f}, {0.27f, 0.27f, 0.31f}), m.Main, &out.Main_colors);
    Part(rider, "Visor", Shapes().Ball({0, 1.43f, 0.30f}, {0.23f, 0.12f, 0.22f}, {-8, 0, 0}), f.visor);
}

void Build_hands(kv::GameObject* hands, const Fixed& f)
{
    Shapes arms, gloves;
    for (float s : {-1.0f, 1.0f}) {
        arms.Limb({s * 0.24f, 1.12f, 0.16f}, {s * 0.26f, 0.99f, 0.40f}, 0.05f);
        gloves.Ball({s * 0.26f, 0.98f, 0.42f}, {0.09f, 0.08f, 0.11f});
    }
    Part(hands, "Hands_arms", arms, f.suit);
    Part(hands, "Hands_gloves", gloves, f.suit_trim);
}

void Build_speedometer(kv::GameObject* dash, const Fixed& f, Bike_model& out)
{
    Part(dash, "Dial", Shapes().Box({0, 0, 0}, {0.17f, 0.1f, 0.02f}), f.dial);
    auto text = [&](const char* name, const char* initial, Vector3 at, int size, kv::Color color) {
        kv::GameObject* object = Child(dash, name, at);
        auto* mesh = object->AddComponent<kv::TextMesh>();
        mesh->text = initial;
        mesh->fontSize = size;
        mesh->characterSize = 0.01f;
        mesh->anchor = kv::TextAnchor::MiddleCenter;
        mesh->alignment = kv::TextAlignment::Center;
        mesh->color = color;
        mesh->bold = true;
        return mesh;
    };
    // A little in front of the dial's face, which the rider sees from behind (-Z).
    out.Speed_text = text("Speed_text", "0", {-0.025f, 0.005f, -0.012f}, 50, {0.55f, 0.95f, 1, 1});
    out.Gear_text = text("Gear_text", "N", {0.055f, 0.005f, -0.012f}, 40, {1, 0.6f, 0.1f, 1});
}

}  // namespace

Bike_materials Make_bike_materials(const char* prefix)
{
    std::string p = prefix;
    auto make = [&](const char* group) {
        auto material = kv::Material::Create(p + "_" + group, kv::Color::white());
        material->SetInt("_SmoothnessTextureChannel", 1);
        material->SetFloat("_Metallic", 0.9f);
        material->SetFloat("_GlossMapScale", 1.0f);
        return material;
    };
    return {make("main"), make("frame"), make("engine_main"), make("engine_secondary")};
}

Bike_model Build_bike_model(kv::GameObject* parent, const Bike_materials& m)
{
    const Fixed& f = Fixed::Get();
    Bike_model out;
    kv::Transform* existing = parent->transform()->Find("Bike_model");
    out.root = existing ? existing->gameObject() : Child(parent, "Bike_model");
    kv::GameObject* root = out.root;

    // Steering: forks, top clamp, bars, dash and the front wheel turn together about the head.
    out.Steering = Child(root, "Steering", kSteeringHead);
    out.Steering->transform()->SetLocalEulerAngles({-22, 0, 0});  // rake: the forks lean back
    kv::GameObject* steering = out.Steering;
    kv::Quaternion rake_inverse = kv::Quaternion::Inverse(out.Steering->transform()->localRotation());
    auto in_steering = [&](Vector3 bike_point) { return rake_inverse * (bike_point - kSteeringHead); };

    Vector3 axle_s = in_steering(kFrontAxle);
    Shapes forks, lowers;
    for (float s : {-1.0f, 1.0f}) {
        Vector3 top{s * 0.085f, 0.06f, 0}, bottom{s * 0.085f, axle_s.y, axle_s.z};
        Vector3 mid = top + (bottom - top) * 0.55f;
        forks.Rod(top, mid, 0.03f, 0.03f);
        lowers.Rod(mid, bottom, 0.036f, 0.034f);
        lowers.Box({s * 0.085f, axle_s.y + 0.04f, axle_s.z + 0.03f}, {0.05f, 0.1f, 0.09f});  // caliper
    }
    forks.Box({0, 0.06f, 0}, {0.24f, 0.04f, 0.1f});  // top clamp
    Part(steering, "Forks", forks, f.chrome);
    Part(steering, "Fork_lowers", lowers, f.black);
    Shapes bars;
    for (float s : {-1.0f, 1.0f}) {
        bars.Rod({s * 0.1f, 0.02f, -0.04f}, {s * 0.3f, -0.02f, -0.1f}, 0.014f, 0.014f);
        bars.Rod({s * 0.22f, 0.0f, -0.08f}, {s * 0.31f, -0.02f, -0.1f}, 0.022f, 0.022f);  // grip
        bars.Box({s * 0.13f, 0.06f, -0.06f}, {0.05f, 0.03f, 0.08f});                       // lever block
    }
    Part(steering, "Handlebars", bars, f.black);
    kv::GameObject* front_wheel_slot = Child(steering, "Front_wheel", axle_s);
    front_wheel_slot->transform()->SetLocalRotation(kv::Quaternion::Inverse(out.Steering->transform()->localRotation()));
    out.Front_wheel = front_wheel_slot;
    Build_wheel(out.Front_wheel, m, f, true, out);
    Part(steering, "Front_fender",
         Shapes().Box({0, axle_s.y + 0.35f, axle_s.z + 0.02f}, {0.13f, 0.025f, 0.36f}, {0, 0, 0})
             .Box({0, axle_s.y + 0.3f, axle_s.z + 0.2f}, {0.13f, 0.025f, 0.14f}, {40, 0, 0}),
         m.Main, &out.Main_colors);

    out.Speedometer = Child(root, "Speedometer", {0, 1.06f, 0.47f});
    out.Speedometer->transform()->SetLocalEulerAngles({-35, 0, 0});  // tilted up towards the rider
    Build_speedometer(out.Speedometer, f, out);

    out.Rear_wheel = Child(root, "Rear_wheel", kRearAxle);
    Build_wheel(out.Rear_wheel, m, f, false, out);

    // Frame: twin aluminium spars from the head down to the swingarm pivot, and the subframe.
    Shapes frame;
    Vector3 pivot{0, 0.5f, -0.2f};
    for (float s : {-1.0f, 1.0f}) {
        frame.Beam({s * 0.07f, 0.93f, 0.47f}, {s * 0.15f, 0.86f, 0.18f}, 0.05f, 0.14f);
        frame.Beam({s * 0.15f, 0.86f, 0.18f}, {s * 0.14f, pivot.y, pivot.z}, 0.05f, 0.16f);
        frame.Beam({s * 0.13f, pivot.y, pivot.z}, {s * 0.11f, kRearAxle.y, kRearAxle.z}, 0.045f, 0.09f);  // swingarm
        frame.Rod({s * 0.1f, 0.86f, -0.12f}, {s * 0.08f, 0.95f, -0.5f}, 0.015f, 0.015f);               // subframe
        frame.Rod({s * 0.14f, 0.4f, -0.24f}, {s * 0.2f, 0.38f, -0.3f}, 0.012f, 0.012f);                  // footpeg
    }
    frame.Disc({0, 0.93f, 0.47f}, 0.05f, 0.16f).Rod({-0.16f, pivot.y, pivot.z}, {0.16f, pivot.y, pivot.z}, 0.03f, 0.03f);
    Part(root, "Frame", frame, m.Frame, &out.Frame_colors);

    // Engine: the block, its tilted cylinders and head, and the painted covers.
    Part(root, "Engine_block",
         Shapes()
             .Box({0, 0.44f, 0.06f}, {0.32f, 0.26f, 0.42f})
             .Box({0, 0.64f, 0.2f}, {0.3f, 0.22f, 0.24f}, {-25, 0, 0})
             .Box({0, 0.27f, 0.04f}, {0.24f, 0.1f, 0.32f}),
         m.Engine_main, &out.Engine_main_colors);
    Part(root, "Engine_covers",
         Shapes()
             .Disc({0.17f, 0.42f, 0.02f}, 0.11f, 0.03f)
             .Disc({-0.17f, 0.44f, 0.08f}, 0.09f, 0.03f)
             .Box({0, 0.77f, 0.26f}, {0.27f, 0.04f, 0.2f}, {-25, 0, 0}),
         m.Engine_secondary, &out.Engine_secondary_colors);

    // Exhaust: headers under the engine into an upswept can under the tail.
    Part(root, "Exhaust",
         Shapes()
             .Rod({0, 0.58f, 0.34f}, {0.02f, 0.22f, 0.26f}, 0.03f, 0.03f)
             .Rod({0.02f, 0.22f, 0.26f}, {0.1f, 0.2f, -0.12f}, 0.032f, 0.032f)
             .Rod({0.1f, 0.2f, -0.12f}, {0.16f, 0.42f, -0.4f}, 0.034f, 0.04f)
             .Rod({0.16f, 0.42f, -0.4f}, {0.17f, 0.58f, -0.72f}, 0.07f, 0.06f, 20),
         f.chrome);
    Part(root, "Exhaust_tip", Shapes().Rod({0.17f, 0.58f, -0.72f}, {0.172f, 0.6f, -0.76f}, 0.045f, 0.045f), f.black);
    // Rear shock behind the engine.
    Part(root, "Shock", Shapes().Rod({0, 0.42f, -0.3f}, {0, 0.8f, -0.22f}, 0.035f, 0.035f), f.alloy);

    // Bodywork in the main colour.
    Part(root, "Fairing",
         Shapes()
             .Ball({0, 0.93f, 0.66f}, {0.32f, 0.3f, 0.52f}, {12, 0, 0})                      // nose
             .Box({0.135f, 0.68f, 0.42f}, {0.035f, 0.4f, 0.46f}, {-28, 0, 4})                  // side panels
             .Box({-0.135f, 0.68f, 0.42f}, {0.035f, 0.4f, 0.46f}, {-28, 0, -4})
             .Box({0, 0.31f, 0.12f}, {0.3f, 0.09f, 0.48f}, {-6, 0, 0}),                         // belly pan
         m.Main, &out.Main_colors);
    Part(root, "Tank", Shapes().Ball({0, 0.98f, 0.12f}, {0.36f, 0.26f, 0.52f}, {6, 0, 0}), m.Main, &out.Main_colors);
    Part(root, "Tail",
         Shapes()
             .Box({0, 1.0f, -0.42f}, {0.2f, 0.11f, 0.3f}, {10, 0, 0})
             .Ball({0, 0.99f, -0.55f}, {0.15f, 0.1f, 0.16f}),
         m.Main, &out.Main_colors);
    Part(root, "Seat", Shapes().Box({0, 1.0f, -0.22f}, {0.26f, 0.06f, 0.34f}, {6, 0, 0}), f.seat);
    Part(root, "Windscreen", Shapes().Box({0, 1.1f, 0.57f}, {0.28f, 0.015f, 0.26f}, {32, 0, 0}), f.glass);
    Shapes mirrors, stalks;
    for (float s : {-1.0f, 1.0f}) {
        stalks.Rod({s * 0.14f, 1.02f, 0.62f}, {s * 0.24f, 1.1f, 0.58f}, 0.008f, 0.008f);
        mirrors.Ball({s * 0.26f, 1.11f, 0.57f}, {0.1f, 0.06f, 0.05f});
    }
    Part(root, "Mirror_stalks", stalks, f.black);
    Part(root, "Mirrors", mirrors, m.Main, &out.Main_colors);

    out.Headlight = Child(root, "Headlight");
    Part(out.Headlight, "Headlight_lamps",
         Shapes().Ball({0.065f, 0.9f, 0.9f}, {0.08f, 0.05f, 0.05f}).Ball({-0.065f, 0.9f, 0.9f}, {0.08f, 0.05f, 0.05f}),
         f.headlight);
    out.Tail_light = Child(root, "Tail_light");
    Part(out.Tail_light, "Tail_lamp", Shapes().Box({0, 0.99f, -0.62f}, {0.1f, 0.035f, 0.03f}), f.tail_light);

    out.Rider = Child(root, "Rider");
    Build_rider(out.Rider, m, f, out);
    out.Hands = Child(root, "Hands");
    Build_hands(out.Hands, f);
    out.Hands->SetActive(false);  // the full rider shows by default
    return out;
}
