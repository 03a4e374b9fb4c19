/*
 * Pins down how materials are shared, how their named values are read, when ambient light picks up
 * a sky, and how screenshot requests reach the platform. Renderers hold a material by reference
 * until one asks for its own copy. Ambient colours and pending screenshots are static state that
 * changes in two steps: a setter or request comes first, then an explicit update or fulfilment
 * makes it take effect.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/render/DynamicGI.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ScreenCapture.h"

using namespace kv;

namespace {

// Two renderers on one blue material. The framework builds a fresh fixture for each test, so
// repainting here never carries over to another test.
struct Painted : ::testing::Test {
    std::shared_ptr<Material> paint = Material::Create("Bike_main_colour", Color::blue());
    MeshRenderer* a = GameObject::Create("Fairing")->AddComponent<MeshRenderer>();
    MeshRenderer* b = GameObject::Create("Tank")->AddComponent<MeshRenderer>();
    void SetUp() override
    {
        a->SetSharedMaterial(paint);
        b->SetSharedMaterial(paint);
    }
};

}  // namespace

TEST_F(Painted, ChangingASharedMaterialRepaintsEveryRendererHoldingIt)
{
    // Changed only after both renderers were given the material, so values copied at assignment
    // would show up as stale here.
    paint->color = Color32{99, 0, 0};
    paint->SetFloat("_Metallic", 0.9f);
    paint->SetInt("_SmoothnessTextureChannel", 1);
    for (MeshRenderer* r : {a, b}) {
        EXPECT_EQ(Color32(r->sharedMaterial()->color), (Color32{99, 0, 0}));
        EXPECT_FLOAT_EQ(r->sharedMaterial()->GetFloat("_Metallic"), 0.9f);
        EXPECT_EQ(r->sharedMaterial()->GetInt("_SmoothnessTextureChannel"), 1);
    }
}

TEST_F(Painted, AnInstanceMaterialSplitsOneRendererOff)
{
    // The first call makes the private copy and later calls return it, so merely reading through
    // material() already detaches this renderer from later changes to the shared one.
    auto own = a->material();
    EXPECT_NE(own, paint);
    EXPECT_EQ(a->material(), own) << "the copy is made once";
    own->color = Color::red();
    EXPECT_EQ(paint->color, Color::blue());
    EXPECT_EQ(b->sharedMaterial()->color, Color::blue());
    // Giving the renderer a shared material again drops the private copy.
    a->SetSharedMaterial(paint);
    paint->color = Color::green();
    EXPECT_EQ(a->sharedMaterial()->color, Color::green());
    // With the earlier copy dropped, asking again makes a new one rather than handing out the
    // shared material.
    EXPECT_NE(a->material(), paint);
}

TEST(Material, SmoothnessFollowsTheChosenChannel)
{
    // Channel 1 multiplies alpha by the gloss map scale: 1 * 0.5 = 0.5, 0.4 * 1 = 0.4, and 1 * 3
    // is capped at 1. Channel 0 ignores both and takes the glossiness, 0.2.
    struct Case { int channel; float alpha, glossMapScale, glossiness, expected; } cases[] = {
        {1, 1.0f, 0.5f, 0.2f, 0.5f},   // from the colour's alpha, scaled
        {1, 0.4f, 1.0f, 0.2f, 0.4f},
        {0, 1.0f, 0.5f, 0.2f, 0.2f},   // from the glossiness value
        {1, 1.0f, 3.0f, 0.2f, 1.0f},   // never past fully smooth
    };
    for (auto& c : cases) {
        Material m("m", Color{1, 1, 1, c.alpha});
        m.SetInt("_SmoothnessTextureChannel", c.channel);
        m.SetFloat("_GlossMapScale", c.glossMapScale);
        m.SetFloat("_Glossiness", c.glossiness);
        EXPECT_FLOAT_EQ(m.smoothness(), c.expected) << "channel " << c.channel << " alpha " << c.alpha;
    }
}

TEST(Material, NamedPropertiesAndTheirFallbacks)
{
    Material m;
    EXPECT_TRUE(m.HasProperty("_Metallic"));
    EXPECT_FALSE(m.HasProperty("_Unknown"));
    // An unknown name is no error: the caller's fallback comes back.
    EXPECT_FLOAT_EQ(m.GetFloat("_Unknown", 7), 7);
    // "_Color" is another way to the color field, while other colour names are stored apart;
    // writing "_HorizonColor" must leave the field red.
    m.SetColor("_Color", Color::red());
    EXPECT_EQ(m.color, Color::red());
    m.SetColor("_HorizonColor", Color::green());
    EXPECT_EQ(m.GetColor("_HorizonColor"), Color::green());
    EXPECT_EQ(m.color, Color::red());
}

TEST(RenderSettings, AmbientFollowsTheSkyOnlyWhenTheEnvironmentIsUpdated)
{
    // The second colour comes back as the ambient equator and the last as the ambient ground,
    // which is what the checks below read.
    auto day = Material::CreateSky("day", Color{0, 0, 1}, Color{1, 1, 1}, Color{0, 1, 0});
    auto night = Material::CreateSky("night", Color{0, 0, 0.1f}, Color{0.1f, 0.1f, 0.2f}, Color{0, 0, 0});
    RenderSettings::SetSkybox(day);
    DynamicGI::UpdateEnvironment();
    Color dayGround = RenderSettings::ambientGroundColor();
    EXPECT_EQ(dayGround, (Color{0, 1, 0}));

    // Changing the sky alone leaves ambient light as it was; code that switches skies must also
    // call UpdateEnvironment, or the scene keeps the day's light.
    RenderSettings::SetSkybox(night);
    EXPECT_EQ(RenderSettings::ambientGroundColor(), dayGround) << "no update yet";
    DynamicGI::UpdateEnvironment();
    EXPECT_EQ(RenderSettings::ambientGroundColor(), (Color{0, 0, 0}));
    EXPECT_EQ(RenderSettings::ambientEquatorColor(), (Color{0.1f, 0.1f, 0.2f}));

    // Exposure multiplies the sky's colours when they are sampled: the equator's blue of 0.2
    // becomes 0.4.
    night->SetFloat("_Exposure", 2);
    DynamicGI::UpdateEnvironment();
    EXPECT_FLOAT_EQ(RenderSettings::ambientEquatorColor().b, 0.4f);
}

TEST(RenderSettings, TheFirstSkySeedsTheEnvironmentOfAFreshEngine)
{
    auto sky = Material::CreateSky("sky", Color{0, 0, 1}, Color{1, 0, 0}, Color{0, 1, 0});
    RenderSettings::SetSkybox(sky);
    // A scene that sets its sky once and never updates still gets light from a sky: the
    // one in place before (the default), not black.
    Color equator = RenderSettings::ambientEquatorColor();
    // Summing the channels tests for light of any tint; black would give 0.
    EXPECT_GT(equator.r + equator.g + equator.b, 0.5f);
}

namespace {
// Stands in for a window: it notes the paths it is asked to save instead of writing files, and
// canSave = false makes it refuse like a platform without a picture.
struct FakePlatform : Platform {
    bool canSave = true;
    std::vector<std::string> saved;
    bool pumpEvents() override { return true; }
    float nextFrameDelta() override { return 0; }
    void present() override {}
    bool saveScreenshot(const std::string& path) override
    {
        if (canSave) saved.push_back(path);
        return canSave;
    }
};
}  // namespace

TEST(ScreenCapture, RequestsWaitForThePlatformAndAreHandledOnce)
{
    // A request only queues its path. Nothing is saved until Fulfil, which hands the paths over in
    // the order they were asked for.
    ScreenCapture::CaptureScreenshot("/data/Screenshot1.png");
    ScreenCapture::CaptureScreenshot("/data/Screenshot2.png");
    EXPECT_EQ(ScreenCapture::pending().size(), 2u);
    FakePlatform window;
    ScreenCapture::Fulfil(window);
    EXPECT_EQ(window.saved, (std::vector<std::string>{"/data/Screenshot1.png", "/data/Screenshot2.png"}));
    EXPECT_TRUE(ScreenCapture::pending().empty());
    // The queue is empty by now, so a second pass must not save the same pictures again.
    ScreenCapture::Fulfil(window);
    EXPECT_EQ(window.saved.size(), 2u);

    FakePlatform headless;
    headless.canSave = false;
    ScreenCapture::CaptureScreenshot("/data/Screenshot3.png");
    // A refused picture is logged and dropped, not kept for a retry, so requests cannot pile up
    // where saving never works.
    ScreenCapture::Fulfil(headless);
    EXPECT_TRUE(Log::Contains("Screenshot not written (no picture on this platform): /data/Screenshot3.png"));
    EXPECT_TRUE(ScreenCapture::pending().empty());
}
