// render_demo [--frames N] [--out FILE] [--fps N] [--width W --height H]
// A small scene that exercises the renderer: sky, sun, fog, metallic and translucent
// materials, 3D text, particles, the debug labels and the 2D layer. Saves the last frame.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Gui.h"
#include "engine/core/Time.h"
#include "engine/platform/desktop/DesktopPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/DynamicGI.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Overlay2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/TextMesh.h"

using namespace kv;

namespace {

struct Spin : Component {
    KV_COMPONENT(Spin)
public:
    float degreesPerSecond = 40;
    // Scaling by the frame time keeps the speed independent of the frame rate: at 60 frames a
    // second a step is 40 / 60, about 0.67 degrees, and a full turn takes 9 seconds.
    void Update() override { transform()->Rotate(Vector3{0, degreesPerSecond * Time::deltaTime(), 0}); }
};

struct FrameLabel : Component {
    KV_COMPONENT(FrameLabel)
public:
    void OnGUI() override
    {
        GUI::SetColor(Color::white());
        GUI::SetFontSize(18);
        GUI::Label({12, 10, 600, 30}, "render demo  frame " + std::to_string(Time::frameCount()));
    }
};

// Makes a new material on each call, so objects share one only when they are given the same
// pointer; changing a shared one changes them all.
std::shared_ptr<Material> paint(const char* name, Color c, float metallic, float gloss)
{
    auto m = Material::Create(name, c);
    m->SetInt("_SmoothnessTextureChannel", 1);
    m->SetFloat("_Metallic", metallic);
    m->SetFloat("_GlossMapScale", gloss);
    return m;
}

// Places a mesh in the world and returns its object, so a caller can chain further components onto
// it, as the red box does with Spin. The position is the centre of the mesh, so something standing
// on the ground needs a y of half its height.
GameObject* object(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material, Vector3 pos,
                   Vector3 euler = {}, Vector3 scale = Vector3::one())
{
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    go->transform()->SetEulerAngles(euler);
    go->transform()->SetLocalScale(scale);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->SetSharedMaterial(std::move(material));
    return go;
}

// Fills the engine with the whole scene once, before the first frame. After that only components,
// particles and the 2D callback change what is drawn.
void buildScene()
{
    auto sky = Material::CreateSky("Day sky", Color{0.22f, 0.45f, 0.82f}, Color{0.80f, 0.86f, 0.93f}, Color{0.42f, 0.40f, 0.37f});
    RenderSettings::SetSkybox(sky);
    RenderSettings::SetAmbientIntensity(1.0f);
    RenderSettings::SetFog(true);
    RenderSettings::SetFogColor(Color{0.76f, 0.82f, 0.90f});
    RenderSettings::SetFogMode(FogMode::ExponentialSquared);
    RenderSettings::SetFogDensity(0.018f);
    // Comes after the sky and ambient settings so that the update works from their final values.
    DynamicGI::UpdateEnvironment();

    GameObject* cam = GameObject::Create("Main Camera");
    cam->AddComponent<Camera>()->fieldOfView = 55;
    cam->transform()->SetPosition({0, 3.2f, -10});
    // The direction depends on where the camera stands, so the position has to be set first. From
    // y 3.2 to 1.2 over 12 units ahead, the view tips down by about 9.5 degrees.
    cam->transform()->LookAt(Vector3{0, 1.2f, 2});
    cam->AddComponent<FrameLabel>();

    GameObject* sun = GameObject::Create("Sun");
    auto* light = sun->AddComponent<Light>();
    light->intensity = 1.1f;
    sun->transform()->SetEulerAngles({40, -35, 0});

    auto grass = paint("Grass", Color{0.36f, 0.52f, 0.28f}, 0, 0.15f);
    auto asphalt = paint("Asphalt", Color{0.20f, 0.20f, 0.22f}, 0, 0.3f);
    auto kerb = paint("Kerb", Color{0.85f, 0.12f, 0.10f}, 0, 0.4f);
    object("Ground", Mesh::Plane(400, 400, 8), grass, {0, 0, 0});
    // The box is 0.04 high and centred at 0.02, so its top lies just above the ground plane and
    // the two surfaces do not fight for the same depth. Its 300 units run from z -10 to 290.
    object("Road", Mesh::Box({6, 0.04f, 300}), asphalt, {0, 0.02f, 140});
    for (int i = 0; i < 40; ++i) {
        auto white = paint("Line", Color{0.92f, 0.92f, 0.92f}, 0, 0.3f);
        // The step is 3.0 * 0.5 = 1.5, the length of one block, so the blocks meet end to end with
        // centres from z -6 to 52.5. At x 3.2 and 0.4 wide, their inner faces meet the road's edge
        // at 3.0. The two sides swap colours, so red always faces white across the road.
        object("Kerb", Mesh::Box({0.4f, 0.08f, 1.5f}), i % 2 ? kerb : white, {-3.2f, 0.04f, -6.0f + 3.0f * static_cast<float>(i) * 0.5f});
        object("Kerb", Mesh::Box({0.4f, 0.08f, 1.5f}), i % 2 ? white : kerb, {3.2f, 0.04f, -6.0f + 3.0f * static_cast<float>(i) * 0.5f});
    }

    // The theme colours of a few bikes, as metallic paints.
    auto red = paint("Red devil", Color32{180, 10, 10}, 0.9f, 1.0f);
    auto blue = paint("Electric blue", Color32{20, 30, 200}, 0.9f, 1.0f);
    auto gold = paint("24k gold", Color32{255, 200, 40}, 0.9f, 0.8f);
    auto chrome = paint("Super chrome", Color32{235, 235, 240}, 1.0f, 1.0f);
    auto orange = paint("Orange", Color32{255, 95, 0}, 0.2f, 0.6f);
    auto rubber = paint("Rubber", Color{0.06f, 0.06f, 0.07f}, 0, 0.35f);

    // Scaled to 1.2 and centred at 0.6, the box rests on the ground. Spin turns it about the
    // vertical axis, so its top stays at 1.2, just below the sparks.
    object("Red box", Mesh::Box(), red, {-3.6f, 0.6f, 1.5f}, {0, 25, 0}, {1.2f, 1.2f, 1.2f})->AddComponent<Spin>();
    object("Blue box", Mesh::Box({1, 2, 1}), blue, {4.2f, 1.0f, 3}, {0, -20, 0});
    object("Gold box", Mesh::Box(), gold, {-6.5f, 0.5f, 7}, {0, 40, 0});
    // Radius 0.5 times scale 1.8 is 0.9, the same as its y, so the sphere touches the ground.
    object("Chrome sphere", Mesh::Sphere(0.5f, 48, 32), chrome, {-1.2f, 0.9f, 0.5f}, {}, {1.8f, 1.8f, 1.8f});
    object("Orange sphere", Mesh::Sphere(), orange, {1.6f, 0.5f, -1.5f});
    object("Capsule", Mesh::Capsule(), blue, {6.5f, 1.0f, 8}, {0, 0, 20});
    object("Cylinder", Mesh::Cylinder(), gold, {-4.0f, 1.0f, 12});
    // Ring radius 0.5 plus tube radius 0.16 gives the y of 0.66 that stands the upright tyre on
    // the ground.
    object("Tyre", Mesh::Torus(0.5f, 0.16f, 40, 16), rubber, {2.6f, 0.66f, 2.0f}, {0, 70, 90});
    for (int i = 0; i < 8; ++i) {
        float z = 15.0f + 14.0f * static_cast<float>(i);
        // Pillars stand on the left from z 15 to 113, 14 apart; the cones on the right sit 5
        // further on, from 20 to 118. The long row shows the fog thickening with distance.
        object("Pillar", Mesh::Box({1, 4, 1}), i % 2 ? red : blue, {-7.0f, 2, z});
        object("Pillar", Mesh::Cone(0.8f, 0, 3.5f, 24), paint("Tree", Color{0.16f, 0.40f, 0.18f}, 0, 0.2f), {7.5f, 1.75f, z + 5});
    }

    auto ghost = paint("Ghost", Color{0.35f, 0.75f, 1.0f, 0.4f}, 0.3f, 0.9f);
    // The colour's alpha of 0.4 goes together with this mode, which paint does not set.
    ghost->renderMode = RenderMode::Transparent;
    object("Ghost sphere", Mesh::Sphere(0.5f, 40, 24), ghost, {0.6f, 1.3f, 4}, {}, {2.4f, 2.4f, 2.4f});
    auto lamp = Material::Create("Lamp", Color{1, 0.9f, 0.6f});
    lamp->emissive = true;
    lamp->emissionColor = Color{0.9f, 0.6f, 0.1f};
    // Hangs over the blue box, which shares its x and z and ends at y 2.
    object("Lamp", Mesh::Sphere(), lamp, {4.2f, 2.35f, 3}, {}, {0.45f, 0.45f, 0.45f});

    GameObject* title = GameObject::Create("Title");
    auto* text = title->AddComponent<TextMesh>();
    text->text = "KORVANE";
    text->fontSize = 30;
    text->characterSize = 0.5f;
    text->bold = true;
    text->anchor = TextAnchor::MiddleCenter;
    text->color = Color32{255, 200, 40};
    title->transform()->SetPosition({0, 4.4f, 6});

    GameObject* sparks = GameObject::Create("Sparks");
    // Starts 0.1 above the top of the red box, at the same x and z.
    sparks->transform()->SetPosition({-3.6f, 1.3f, 1.5f});
    sparks->transform()->SetEulerAngles({-70, 0, 0});
    auto* ps = sparks->AddComponent<ParticleSystem>();
    ps->rateOverTime = 80;
    ps->startLifetime = 1.2f;
    ps->startLifetimeRandom = 0.6f;
    ps->startSpeed = 5;
    ps->startSpeedRandom = 2;
    ps->startSize = 0.14f;
    ps->shapeAngle = 30;
    ps->gravityModifier = 0.8f;
    ps->startColor = Color{1.0f, 0.65f, 0.2f};
    // Alpha runs down to 0 by the end of a particle's life, so sparks fade out instead of
    // vanishing at once.
    ps->colorOverLifetimeEnd = Color{1, 0.2f, 0.05f, 0};
    ps->additive = true;

    GameObject* smoke = GameObject::Create("Smoke");
    // Shares the tyre's x and z, so the plume rises from it.
    smoke->transform()->SetPosition({2.6f, 0.2f, 2.0f});
    smoke->transform()->SetEulerAngles({-90, 0, 0});
    auto* sm = smoke->AddComponent<ParticleSystem>();
    sm->rateOverTime = 14;
    sm->startLifetime = 3;
    sm->startSpeed = 0.9f;
    sm->startSize = 0.7f;
    sm->shapeAngle = 20;
    sm->sizeOverLifetimeEnd = 3;
    sm->startColor = Color{0.85f, 0.85f, 0.85f, 0.5f};
    sm->colorOverLifetimeEnd = Color{1, 1, 1, 0};
    sm->randomSeed = 7;
    // Three seconds is one full startLifetime, so the plume is already at its steady size of about
    // 14 * 3 = 42 particles. It must follow the settings above, seed included, for them to shape
    // this run.
    sm->Simulate(3.0f);  // start with a plume already standing

    // The 2D layer: a panel, fills and aligned text, as the UI will draw them.
    Overlay2D::AddLayer(0, [](DrawList2D& d) {
        // Read on each call, so the panel keeps 20 pixels from the right edge when the width
        // changes: at 1280 it spans x 950 to 1260. The callback captures nothing and can outlive
        // buildScene.
        float w = static_cast<float>(Screen::width());
        d.FillRect({w - 330, 20, 310, 150}, Color{0.05f, 0.07f, 0.12f, 0.72f}, 16);
        TextStyle title;
        title.fontSize = 22;
        title.bold = true;
        title.anchor = TextAnchor::UpperCenter;
        d.Text({w - 330, 130, 310, 34}, "Lap 2/3", title);
        ImageStyle bar;
        bar.color = Color{0.2f, 0.85f, 0.35f};
        bar.cornerRadius = 6;
        // Fills 0.68 of the 180 wide bar, about 122 pixels. The faint full-width track is drawn
        // first so that the bar lies over it.
        bar.fillAmount = 0.68f;
        d.FillRect({w - 310, 100, 180, 18}, Color{1, 1, 1, 0.15f}, 6);
        d.Image({w - 310, 100, 180, 18}, bar);
        ImageStyle dial;
        dial.color = Color{1.0f, 0.55f, 0.1f};
        dial.fillMethod = FillMethod::Radial360;
        dial.fillAmount = 0.7f;
        // Half of the 80 pixel side, which rounds the square into a circle. The 0.7 fill sweeps
        // 252 of its 360 degrees.
        dial.cornerRadius = 40;
        d.FillRect({w - 110, 50, 80, 80}, Color{1, 1, 1, 0.12f}, 40);
        d.Image({w - 110, 50, 80, 80}, dial);
        TextStyle small;
        small.fontSize = 17;
        small.anchor = TextAnchor::MiddleLeft;
        d.Text({w - 310, 40, 180, 50}, "1:23.45\nBest 1:21.90", small);
    });
}

}  // namespace

// Creates the platform, builds the scene, then ticks and presents until the frame count is reached
// or pumpEvents returns false.
int main(int argc, char** argv)
{
    int frames = 60, fps = 0;
    std::string out = "render_demo.png";
    DesktopOptions options;
    // Arguments are read in pairs: an unknown flag is skipped along with its value, and a last
    // flag without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames")) frames = std::stoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--out")) out = argv[i + 1];
        else if (!std::strcmp(argv[i], "--fps")) fps = std::stoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--width")) options.width = std::stoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--height")) options.height = std::stoi(argv[i + 1]);
    }
    std::string error;
    // Made before the scene, so a failure ends the program with its message and exit code 1 before
    // anything is built.
    auto platform = DesktopPlatform::Create(options, error);
    if (!platform) {
        std::fprintf(stderr, "render_demo: %s\n", error.c_str());
        return 1;
    }
    Application::SetTargetFrameRate(fps);
    buildScene();

    using Clock = std::chrono::steady_clock;
    double presentTotal = 0, frameTotal = 0;
    int measured = 0;
    for (int f = 0; f < frames && platform->pumpEvents(); ++f) {
        auto start = Clock::now();
        Engine::Get().Tick(platform->nextFrameDelta());
        // Asked for after the last tick and before its present; with 60 frames that is f = 59.
        if (f == frames - 1) ScreenCapture::CaptureScreenshot(out);
        platform->present();
        // The first frames upload meshes and fonts; leave them out of the average.
        if (f >= 5) {
            presentTotal += platform->lastPresentMs();
            // Covers the tick as well as the present, so it includes the time added to
            // presentTotal.
            frameTotal += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            ++measured;
        }
    }
    // With 5 frames or fewer nothing was measured, and the averages would divide by zero. The
    // default 60 frames give 55 measured ones.
    if (measured > 0)
        std::printf("render_demo: %d frames at %dx%d, %.2f ms per frame (%.2f ms drawing and presenting)\n", measured,
                    platform->drawableWidth(), platform->drawableHeight(), frameTotal / measured, presentTotal / measured);
    std::printf("render_demo: wrote %s\n", out.c_str());
    // Clears the engine while the platform still exists, since that local is destroyed only when
    // main returns.
    Engine::Reset();
    return 0;
}
