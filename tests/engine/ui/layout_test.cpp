/*
 * Checks how anchors, pivots, offsets and canvas scale turn into screen rectangles, and in what
 * order graphics are drawn. The tests build RectTransforms under the fixture's canvas and compare
 * WorldRect with figures worked out by hand for a 1280x720 design. Rectangles have their origin at
 * the bottom left, with y going up. No frame is run between a change and its check, so the results
 * must follow the current fields and screen size at once.
 */
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "ui_scene.h"

using namespace kv;
using kv::testing::UiScene;

namespace {

// The label is printed on failure, which tells apart the cases of a table that share these four
// lines.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& label)
{
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << label;
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << label;
    EXPECT_NEAR(actual.width, expected.width, 0.01f) << label;
    EXPECT_NEAR(actual.height, expected.height, 0.01f) << label;
}

using Layout = UiScene;

}  // namespace

TEST_F(Layout, AnchorsPivotAndOffsetsAtReferenceResolution)
{
    // The size is added to the span between the anchors, and the pivot says which point of the
    // rectangle sits at the offset. For "right half, moved" the anchors span x 640 to 1280, so the
    // width is 640 - 60 = 580 and the left edge is 640 + 30 = 670. For the bottom-right corner the
    // pivot is the right edge, at 1280 - 20 = 1260, so the left edge is 1160.
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, position, size;
        Rect expected;
    } cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {540, 310, 200, 100}},
        {"bottom-right corner", {1, 0}, {1, 0}, {1, 0}, {-20, 20}, {100, 50}, {1160, 20, 100, 50}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20, 1240, 680}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {0, 640, 1280, 80}},
        {"pivot at its corner", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}, {50, 50}, {650, 370, 50, 50}},
        {"right half, moved", {0.5f, 0}, {1, 1}, {0, 0}, {30, 0}, {-60, 0}, {670, 0, 580, 720}},
    };
    for (const Case& c : cases) {
        auto* rt = GameObject::Create(c.name, canvasObject->transform())->AddComponent<RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.position;
        rt->sizeDelta = c.size;
        ExpectRect(rt->WorldRect(), c.expected, c.name);
    }
}

TEST_F(Layout, CornerWidgetScalesWithScreenHeightAcrossAspectRatios)
{
    auto* rt = GameObject::Create("Corner_button", canvasObject->transform())->AddComponent<RectTransform>();
    // Anchor and pivot share the screen's bottom-right corner, so the offset is the margin to that
    // corner on any screen shape.
    rt->anchorMin = rt->anchorMax = rt->pivot = {1, 0};
    rt->anchoredPosition = {-20, 20};
    rt->sizeDelta = {200, 100};

    struct Case {
        int w, h;
        Rect expected;
    } cases[] = {
        {1280, 720, {1060, 20, 200, 100}},                  // 16:9 design size
        {1920, 1080, {1590, 30, 300, 150}},                 // 16:9, larger
        {2400, 1080, {2070, 30, 300, 150}},                 // 20:9: same height, more width
        {1024, 768, {789.3333f, 21.3333f, 213.3333f, 106.6667f}},  // 4:3
    };
    // The fixture's scaler follows the height alone here. At 1024x768 the scale is 768 / 720 =
    // 1.0667, so the width is 213.33, the margin 21.33 and the left edge 1024 - 21.33 - 213.33 =
    // 789.33.
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        ExpectRect(rt->WorldRect(), c.expected, std::to_string(c.w) + "x" + std::to_string(c.h));
    }
}

TEST_F(Layout, ScalerBlendsWidthAndHeightInLogSpace)
{
    // This scaler hangs on no object: ScaleFor gets the screen size as arguments. For 2560x360 the
    // width ratio is 2 and the height ratio 0.5; their logarithms cancel at match 0.5 and give 1,
    // where a plain average would give 1.25.
    CanvasScaler scaler;
    struct Case {
        CanvasScaler::ScaleMode mode;
        float match;
        int w, h;
        float expected;
    } cases[] = {
        {CanvasScaler::ScaleMode::ScaleWithScreenSize, 1.0f, 2400, 1080, 1.5f},
        {CanvasScaler::ScaleMode::ScaleWithScreenSize, 0.0f, 2400, 1080, 1.875f},
        {CanvasScaler::ScaleMode::ScaleWithScreenSize, 0.5f, 2560, 360, 1.0f},  // twice as wide, half as high
        {CanvasScaler::ScaleMode::ConstantPixelSize, 1.0f, 2400, 1080, 2.0f},
    };
    // Set for all the cases, though it shows in the result of ConstantPixelSize alone; the other
    // mode works from the screen size and the match.
    scaler.scaleFactor = 2.0f;
    for (const Case& c : cases) {
        scaler.uiScaleMode = c.mode;
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.ScaleFor(c.w, c.h), c.expected, 1e-4f) << c.w << "x" << c.h << " match " << c.match;
    }
}

TEST_F(Layout, ChildrenFollowParentPivotAndScale)
{
    GameObject* panel = GameObject::Create("Panel", canvasObject->transform());
    auto* prt = panel->AddComponent<RectTransform>();
    prt->anchorMin = prt->anchorMax = {0.5f, 0.5f};
    prt->pivot = {0, 0};
    prt->anchoredPosition = {0, 0};  // panel's corner at the screen centre
    prt->sizeDelta = {400, 200};

    auto* child = GameObject::Create("Label", panel->transform())->AddComponent<RectTransform>();
    child->anchorMin = {0, 1};
    child->anchorMax = {1, 1};
    child->pivot = {0.5f, 1};
    // The child hangs from the panel's top edge, at y 360 + 200 = 560, so its bottom is at 510.
    // Its width is 400 - 20 = 380, centred in the panel, which puts the left edge at 640 + 10 =
    // 650.
    child->sizeDelta = {-20, 50};  // a title strip 10 in from each side

    ExpectRect(child->WorldRect(), {650, 510, 380, 50}, "unscaled");
    EXPECT_NEAR(child->rect().width, 380, 0.01f);

    // Scaling the panel scales around its own pivot, and everything inside with it.
    panel->transform()->SetLocalScale({2, 2, 1});
    ExpectRect(prt->WorldRect(), {640, 360, 800, 400}, "panel scaled");
    // Distances from the panel's corner double: the child's offset of (10, 150) becomes (20, 300),
    // hence (660, 660), and its size doubles with it.
    ExpectRect(child->WorldRect(), {660, 660, 760, 100}, "child of scaled panel");
    EXPECT_NEAR(child->pixelScale().x, 2.0f, 1e-5f);

    // A root canvas covers the screen whatever its own fields say.
    ExpectRect(canvasObject->GetComponent<RectTransform>()->WorldRect(), {0, 0, 1280, 720}, "canvas");
}

TEST_F(Layout, DrawOrderFollowsCanvasOrderThenHierarchy)
{
    auto image = [](const std::string& name, GameObject* parent) {
        return UiScene::Place(name, {0, 0, 10, 10}, parent)->AddComponent<Image>();
    };
    Image* back = image("Back", canvasObject);
    Image* backChild = image("Back_child", back->gameObject());
    Image* front = image("Front", canvasObject);
    Text* hidden = UiScene::Place("Hidden", {0, 0, 10, 10}, canvasObject)->AddComponent<Text>();
    // Neither this inactive object nor the disabled image below may turn up in any of the expected
    // lists.
    hidden->gameObject()->SetActive(false);
    Image* disabled = image("Disabled", canvasObject);
    disabled->SetEnabled(false);

    // A pop-up canvas inside the first one, drawn over everything with its own order.
    GameObject* popupObject = UiScene::Place("Popup", {0, 0, 10, 10}, back->gameObject());
    auto* popup = popupObject->AddComponent<Canvas>();
    popup->overrideSorting = true;
    popup->sortingOrder = 10;
    Image* popupImage = image("Popup_image", popupObject);

    // Created later but sorted below.
    GameObject* underObject = GameObject::Create("Under_canvas");
    underObject->AddComponent<RectTransform>();
    underObject->AddComponent<Canvas>()->sortingOrder = -1;
    Image* under = image("Under", underObject);

    // The canvas order comes first, -1 before the main canvas and 10 last. Within a canvas a
    // parent comes before its children, and siblings follow the order they were created in.
    std::vector<Graphic*> expected{under, back, backChild, front, popupImage};
    EXPECT_EQ(Canvas::GraphicsInDrawOrder(), expected);

    // Without override the pop-up joins its parent's place in the hierarchy.
    popup->overrideSorting = false;
    // The pop-up was added to Back after Back_child, so its image now falls between that child and
    // Front. Its sortingOrder of 10 is still set but no longer counts.
    expected = {under, back, backChild, popupImage, front};
    EXPECT_EQ(Canvas::GraphicsInDrawOrder(), expected);

    // A disabled canvas hides its whole tree.
    canvas->SetEnabled(false);
    // The pop-up lies inside the disabled canvas and goes with it, while the canvas with order -1
    // is a root of its own and stays.
    expected = {under};
    EXPECT_EQ(Canvas::GraphicsInDrawOrder(), expected);
}
