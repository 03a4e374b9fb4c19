/*
 * Measures the loaded race scene as axis-aligned screen rectangles and asserts which of them may
 * touch. Load starts the game again for each combination of screen size and control mode, so it
 * has to run before anything is looked up or measured. UI parts give their own rectangles, while
 * world points such as the bike, the lane and the lamps go through the main camera into
 * Screen_bounds. Both kinds then meet in the same Overlap and Inside_screen checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/Digital_buttons.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/Game_manager.h"
#include "game/Scene_names.h"
#include "race/Traffic_lights.h"
#include "support/Game_fixture.h"

using namespace kv;

namespace {

// The race screen as a player sees it at the lights: every control in its own space, the
// hints beside their controls and off the bike and the road ahead, and the start lamps on
// the screen with nothing of the HUD over them.
class Race_screen_layout : public Game_fixture {
protected:
    // The order matters: the screen size is set between Restart and Boot, and the three control
    // flags once the main menu has come up but before the track loads, so the track scene starts
    // with both in place. The closing frames run the scene before a test measures it.
    void Load(int w, int h, const std::string& track, bool buttons)
    {
        Restart();
        Screen::SetSize(w, h);
        Boot();
        ASSERT_TRUE(Run_until_scene(Scene_names::Main_menu));
        Manager()->Digital_throttle_controls = buttons;
        Manager()->Digital_turning_controls = buttons;
        Manager()->Manual_gears = buttons;
        Engine::Get().LoadSceneNow(track);
        Frames(3);
    }
};

// The comparisons are strict, so rectangles that merely share an edge do not overlap: with x 0,
// width 10 beside x 10, the test 10 < 10 fails.
bool Overlap(Rect a, Rect b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Edges count as inside, so a control flush with the screen border passes.
bool Inside_screen(Rect r)
{
    return r.x >= 0 && r.y >= 0 && r.x + r.width <= static_cast<float>(Screen::width()) &&
           r.y + r.height <= static_cast<float>(Screen::height());
}

// A missing or inactive object yields an empty Rect, which Controls recognises by its width and
// leaves out.
Rect Rect_of(const std::string& name)
{
    GameObject* o = GameObject::Find(name);
    return o && o->activeInHierarchy() ? o->GetComponent<RectTransform>()->WorldRect() : Rect{};
}

// The name is carried along so that a failed expectation can say which two things collide.
struct Named { std::string name; Rect rect; };

// What a thumb presses or reads while riding.
std::vector<Named> Controls()
{
    std::vector<Named> out;
    for (Button* b : FindObjectsOfType<Button>())
        if (b->gameObject()->activeInHierarchy() && b->isActiveAndEnabled())
            out.push_back({b->gameObject()->name, b->GetComponent<RectTransform>()->WorldRect()});
    // These are looked up by name because the search for Button components does not cover them. A
    // positive width also means the object was found, so the second Find can be dereferenced.
    for (const char* name : {"Left_slider", "Right_slider", "Gauge", "Gear_box", "Gear_light_rim"})
        if (Rect r = Rect_of(name); r.width > 0) {
            auto* slider = GameObject::Find(name)->GetComponent<Slider>();
            // A slider that does not respond to touch is dropped, while parts without a Slider,
            // which are only read, stay in.
            if (!slider || slider->interactable) out.push_back({name, r});
        }
    return out;
}

// Bounds on the screen of world points seen by the main camera.
Rect Screen_bounds(const std::vector<Vector3>& points)
{
    Camera* camera = Camera::main();
    // The extremes start inverted so that the first point replaces all four. The list must not be
    // empty, or the width and height come out negative. Depth is ignored here.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (Vector3 p : points) {
        Vector3 s = camera->WorldToScreenPoint(p);
        x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The bike and the lane ahead of it, up to the gantry.
std::vector<Named> Scene_to_keep_clear()
{
    Transform* bike = GameObject::Find("Motorcycle_root(Clone)")->transform();
    auto at = [&](float side, float up, float ahead) {
        return bike->position() + bike->right() * side + Vector3::up() * up + bike->forward() * ahead;
    };
    // The body is the eight corners of a box 0.9 wide, 1.5 high and 2 long around the bike's
    // position. The lane is a strip 5 wide from 3 to 40 ahead; its upright bounding rectangle also
    // takes in screen area beside the narrowing road.
    std::vector<Vector3> body, lane;
    for (float side : {-0.45f, 0.45f})
        for (float up : {0.0f, 1.5f})
            for (float ahead : {-1.0f, 1.0f}) body.push_back(at(side, up, ahead));
    for (float side : {-2.5f, 2.5f})
        for (float ahead : {3.0f, 10.0f, 40.0f}) lane.push_back(at(side, 0, ahead));
    return {{"the bike", Screen_bounds(body)}, {"the road ahead", Screen_bounds(lane)}};
}

}  // namespace

// Four shapes with two control modes make eight loads. Starting the inner loops at i + 1 compares
// each pair once and never a rectangle with itself.
TEST_F(Race_screen_layout, ControlsHintsAndLampsKeepTheirSpaceOnEveryPhoneShape)
{
    struct Shape { int w, h; } shapes[] = {{1280, 720}, {2400, 1080}, {1024, 768}, {1280, 800}};
    for (auto shape : shapes)
        for (bool buttons : {false, true}) {
            SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h) + (buttons ? " buttons" : " sliders"));
            Load(shape.w, shape.h, Scene_names::Track(0), buttons);
            std::vector<Named> controls = Controls();
            // Without a minimum count, an empty list would let the loops below pass without
            // checking anything.
            ASSERT_GE(controls.size(), 5u);
            for (size_t i = 0; i < controls.size(); ++i) {
                EXPECT_TRUE(Inside_screen(controls[i].rect)) << controls[i].name;
                for (size_t j = i + 1; j < controls.size(); ++j)
                    EXPECT_FALSE(Overlap(controls[i].rect, controls[j].rect)) << controls[i].name << " and " << controls[j].name;
            }

            auto* digital = FindObjectOfType<Digital_buttons>();
            std::vector<Named> keep_clear = Scene_to_keep_clear();
            std::vector<Named> hints;
            for (Text* t : {digital->Upper_text, digital->Lower_text, digital->Left_text, digital->Right_text,
                            digital->Wheelie_text, digital->Options_text}) {
                // A hidden hint would make the overlap checks meaningless, so the test stops here.
                ASSERT_TRUE(t->gameObject()->activeInHierarchy()) << t->gameObject()->name << " shows at the start";
                hints.push_back({t->gameObject()->name, t->screenRect()});
            }
            for (size_t i = 0; i < hints.size(); ++i) {
                const Named& hint = hints[i];
                EXPECT_TRUE(Inside_screen(hint.rect)) << hint.name;
                for (const Named& c : controls) EXPECT_FALSE(Overlap(hint.rect, c.rect)) << hint.name << " covers " << c.name;
                for (const Named& c : keep_clear) EXPECT_FALSE(Overlap(hint.rect, c.rect)) << hint.name << " covers " << c.name;
                for (size_t j = i + 1; j < hints.size(); ++j)
                    EXPECT_FALSE(Overlap(hint.rect, hints[j].rect)) << hint.name << " and " << hints[j].name;
            }
        }
}

TEST_F(Race_screen_layout, StartLampsShowUncoveredFromEveryStartAndPhoneShape)
{
    struct Shape { int w, h; } shapes[] = {{1280, 720}, {2400, 1080}, {1024, 768}};
    for (int track = 0; track < 5; ++track)
        for (auto shape : shapes) {
            SCOPED_TRACE(Scene_names::Track(track) + " at " + std::to_string(shape.w) + "x" + std::to_string(shape.h));
            Load(shape.w, shape.h, Scene_names::Track(track), false);
            auto* lights = FindObjectOfType<Traffic_lights>();
            ASSERT_NE(lights, nullptr);
            // A lamp counts as seen when a ball round it of its own size lies on the screen.
            std::vector<Vector3> lamp_points;
            for (GameObject* lamp : {lights->Red, lights->Yellow_1, lights->Yellow_2, lights->Green})
                for (Vector3 d : {Vector3{0.45f, 0, 0}, Vector3{-0.45f, 0, 0}, Vector3{0, 0.45f, 0}, Vector3{0, -0.45f, 0}})
                    lamp_points.push_back(lamp->transform()->position() + d);
            Rect lamps = Screen_bounds(lamp_points);
            // Screen_bounds drops the depth, so the red lamp's is checked separately: a point
            // behind the camera could still project to a place on the screen.
            EXPECT_GT(Camera::main()->WorldToScreenPoint(lights->Red->transform()->position()).z, 0);
            EXPECT_TRUE(Inside_screen(lamps)) << lamps.x << "," << lamps.y << " " << lamps.width << "x" << lamps.height;
            // At 1280 wide the four lamps together must span more than 64 pixels, at 2400 more
            // than 120.
            EXPECT_GT(lamps.width, 0.05f * static_cast<float>(shape.w)) << "big enough to read";
            for (Graphic* g : Canvas::GraphicsInDrawOrder()) {
                // Graphics that are practically transparent, and texts with no characters, have a
                // rectangle but hide nothing.
                if (g->renderColor().a <= 0.01f) continue;
                if (auto* text = dynamic_cast<Text*>(g); text && text->text.empty()) continue;
                Rect r = g->screenRect();
                // Both sides must reach the screen's size, so a bar across the full width but not
                // the full height is still checked.
                if (r.width >= static_cast<float>(shape.w) && r.height >= static_cast<float>(shape.h)) continue;  // a backdrop
                EXPECT_FALSE(Overlap(r, lamps)) << g->gameObject()->name << " covers the lamps";
            }
        }
}
