/*
 * Feeds touches to the event system and checks which widget reacts, and how. A finger is tied to
 * the widget it went down on: drags follow that widget wherever the finger goes, and a click needs
 * the release to land on it again. The tests go through sliders, overlapping widgets, disabled
 * buttons and widgets destroyed while held. CountingButton logs clicks by name into a list shared
 * within a test, so stages that start afresh clear it first.
 */
#include <gtest/gtest.h>

#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "ui_scene.h"

using namespace kv;
using kv::testing::UiScene;

namespace {

class Touches : public UiScene {
protected:
    Button* CountingButton(const std::string& name, Rect r, GameObject* parent = nullptr)
    {
        Button* b = Widget<Button>(name, r, parent);
        b->onClick.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    std::vector<std::string> clicks;
};

}  // namespace

TEST_F(Touches, TwoFingersWorkTwoSlidersAtOnce)
{
    // One slider under each thumb, worked at the same time.
    Slider* across = Widget<Slider>("Horizontal_slider", {40, 40, 400, 120});
    // The range is symmetric on both sliders, so the middle of the track reads as 0.
    across->minValue = -1;
    across->maxValue = 1;
    across->direction = Slider::Direction::RightToLeft;
    Slider* upright = Widget<Slider>("Vertical_slider", {1100, 100, 120, 500});
    upright->minValue = -12000;
    upright->maxValue = 12000;
    upright->direction = Slider::Direction::BottomToTop;

    InputFeed::TouchDown(1, {1160, 350});  // centre of the upright slider
    InputFeed::TouchDown(2, {240, 100});   // centre of the other
    // Both fingers are fed before this one frame, so the two presses are handled together.
    Frame();
    EXPECT_FLOAT_EQ(upright->value(), 0.0f);
    EXPECT_FLOAT_EQ(across->value(), 0.0f);

    InputFeed::TouchMove(1, {1160, 475});
    InputFeed::TouchMove(2, {140, 100});
    Frame();
    // 475 is (475 - 100) / 500 = 0.75 of the way up, and -12000 + 0.75 * 24000 = 6000.
    EXPECT_FLOAT_EQ(upright->value(), 6000.0f);
    // 140 is a quarter of the way from the left, so 0.75 from the right where this slider starts:
    // -1 + 0.75 * 2 = 0.5.
    EXPECT_FLOAT_EQ(across->value(), 0.5f);

    // Thumbs slip off the sliders; each slider keeps following its own finger.
    InputFeed::TouchMove(1, {900, 700});
    InputFeed::TouchMove(2, {600, 300});
    Frame();
    // 700 lies above the top edge at 600, so the value stops at the maximum.
    EXPECT_FLOAT_EQ(upright->value(), 12000.0f);
    // 600 lies past the right edge at 440, which is the minimum end when the direction is right to
    // left.
    EXPECT_FLOAT_EQ(across->value(), -1.0f);

    // Lifting one finger leaves the other in control.
    Up(2, {600, 300});
    Move(1, {1160, 100});
    EXPECT_FLOAT_EQ(upright->value(), -12000.0f);
    EXPECT_FLOAT_EQ(across->value(), -1.0f);
    // Presses are kept per finger: finger 1 still holds its slider, finger 2 was forgotten on
    // release.
    EXPECT_EQ(events->pressedObject(1), upright->gameObject());
    EXPECT_EQ(events->pressedObject(2), nullptr);
}

TEST_F(Touches, PointerDownAndUpListenersWrapTheHold)
{
    Slider* across = Widget<Slider>("Horizontal_slider", {40, 40, 400, 120});
    std::vector<std::string> calls;
    across->onPointerDown.AddListener([&](const PointerEventData& e) { calls.push_back("down " + std::to_string(e.pointerId)); });
    across->onPointerUp.AddListener([&](const PointerEventData& e) { calls.push_back("up " + std::to_string(e.pointerId)); });

    Down(3, {100, 100});
    Move(3, {700, 500});  // released far outside the slider
    EXPECT_EQ(calls, (std::vector<std::string>{"down 3"}));
    Up(3, {700, 500});
    EXPECT_EQ(calls, (std::vector<std::string>{"down 3", "up 3"}));

    // Switched to another control mode while held: the release still arrives.
    calls.clear();
    Down(3, {100, 100});
    // Only a new press asks for interactable; a hold already begun still ends with its up call, so
    // whoever acted on the down can undo it.
    across->interactable = false;
    Up(3, {100, 100});
    EXPECT_EQ(calls, (std::vector<std::string>{"down 3", "up 3"}));

    // Touched while not interactable: nothing.
    calls.clear();
    // The slider is still not interactable from the step above.
    Down(4, {100, 100});
    Up(4, {100, 100});
    EXPECT_TRUE(calls.empty());
}

TEST_F(Touches, ClickNeedsReleaseOverTheSameWidget)
{
    CountingButton("Play", {100, 100, 200, 100});
    CountingButton("Cancel_button", {400, 100, 200, 100});
    struct Case {
        const char* name;
        std::vector<Vector2> path;  // down, moves..., up
        bool canceled;
        std::vector<std::string> expected;
    } cases[] = {
        {"tap", {{150, 150}, {150, 150}}, false, {"Play"}},
        {"slide within", {{150, 150}, {250, 180}, {250, 180}}, false, {"Play"}},
        {"slide onto the other button", {{150, 150}, {500, 150}, {500, 150}}, false, {}},
        {"off and back on", {{150, 150}, {700, 500}, {160, 160}, {160, 160}}, false, {"Play"}},
        {"canceled by the system", {{150, 150}, {150, 150}}, true, {}},
        {"on empty screen", {{900, 600}, {150, 150}}, false, {}},
    };
    for (const Case& c : cases) {
        clicks.clear();
        Down(0, c.path.front());
        // Sends only the points between the first and the last: a path of two points has no moves,
        // one of three has one. A path needs at least two points.
        for (size_t i = 1; i + 1 < c.path.size(); ++i) Move(0, c.path[i]);
        // A cancel carries no position, so the last point of the path goes unused.
        if (c.canceled) InputFeed::TouchCancel(0);
        else InputFeed::TouchUp(0, c.path.back());
        Frame();
        EXPECT_EQ(clicks, c.expected) << c.name;
    }
}

TEST_F(Touches, TopMostWidgetTakesTheTouch)
{
    CountingButton("Below", {100, 100, 300, 300});
    Button* above = CountingButton("Above", {200, 200, 300, 300});  // later sibling: drawn on top
    Tap({250, 250});
    // Inside "Below" but short of "Above", which starts at 200.
    Tap({150, 150});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Above", "Below"}));

    // A canvas with a higher order covers one created after it.
    clicks.clear();
    GameObject* overlay = GameObject::Create("Overlay");
    overlay->AddComponent<RectTransform>();
    overlay->AddComponent<Canvas>()->sortingOrder = -5;
    // Fills the screen, so it would take the tap below if creation order counted for more than
    // sortingOrder.
    CountingButton("Under_overlay", {0, 0, 1280, 720}, overlay);
    canvas->sortingOrder = 0;
    Tap({250, 250});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Above"}));

    // A hidden widget is not there at all.
    clicks.clear();
    above->gameObject()->SetActive(false);
    // Inside the hidden "Above" but past the edge of "Below" at 400, so only the lower canvas is
    // left to take it.
    Tap({450, 450});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Under_overlay"}));
}

TEST_F(Touches, LabelsPassTouchesUpAndPanelsBlockThem)
{
    Button* button = CountingButton("Ok_button", {100, 100, 300, 100});
    // The label is a child covering the whole button, so the touch lands on the label first and
    // the click goes to its parent.
    Text* label = Place("Text", {0, 0, 300, 100}, button->gameObject())->AddComponent<Text>();
    label->text = "Use";
    Tap({200, 150});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Ok_button"})) << "the label is drawn over its button";

    // A panel's background drawn over the button swallows touches, unless it lets them through.
    clicks.clear();
    Image* panel = Place("Panel", {0, 0, 1280, 720})->AddComponent<Image>();
    Tap({200, 150});
    EXPECT_TRUE(clicks.empty());
    // The panel stops the search without handling the touch, so the answer is null and not the
    // button behind it.
    EXPECT_EQ(EventSystem::HandlerObjectAt({200, 150}), nullptr);
    panel->raycastTarget = false;
    Tap({200, 150});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Ok_button"}));
}

TEST_F(Touches, DisabledButtonSwallowsTouchAndShowsItsState)
{
    CountingButton("Below", {100, 100, 300, 300});
    Button* locked = CountingButton("Locked_button", {100, 100, 300, 300});
    locked->interactable = false;
    // Both buttons cover the same area, so an empty list shows that the disabled one also keeps
    // the touch from the one behind.
    Tap({200, 200});
    EXPECT_TRUE(clicks.empty());
    locked->Press();
    EXPECT_TRUE(clicks.empty()) << "scripts cannot press a disabled button either";
    EXPECT_EQ(locked->currentSelectionState(), Selectable::SelectionState::Disabled);

    locked->interactable = true;
    Down(0, {200, 200});
    EXPECT_EQ(locked->currentSelectionState(), Selectable::SelectionState::Pressed);
    Image* image = locked->GetComponent<Image>();
    EXPECT_EQ(image->tint, locked->pressedColor);
    // The finger stays down here; only the look changes, and sliding back restores the pressed
    // state.
    Move(0, {900, 600});
    EXPECT_EQ(locked->currentSelectionState(), Selectable::SelectionState::Normal) << "finger slid off";
    Move(0, {200, 200});
    EXPECT_EQ(locked->currentSelectionState(), Selectable::SelectionState::Pressed);
    Up(0, {200, 200});
    EXPECT_EQ(locked->currentSelectionState(), Selectable::SelectionState::Normal);
    EXPECT_EQ(image->tint, locked->normalColor);
    // One click for the whole hold, although the finger left and came back.
    EXPECT_EQ(clicks, (std::vector<std::string>{"Locked_button"}));
}

TEST_F(Touches, WidgetDestroyedUnderAFinger)
{
    Button* button = CountingButton("Close_button", {100, 100, 300, 300});
    Down(0, {200, 200});
    GameObject::Destroy(button->gameObject());
    // Lets the destruction go through while the finger is still down, so the move and release that
    // follow belong to a widget that is gone.
    Frame();
    Move(0, {210, 210});
    Up(0, {210, 210});
    EXPECT_TRUE(clicks.empty());

    // A handler that destroys its own widget on release.
    Button* other = CountingButton("Quit", {100, 100, 300, 300});
    // The up call comes before the click, so the widget is gone by the time a click would be due
    // and none is logged.
    other->onPointerUp.AddListener([other](const PointerEventData&) { GameObject::DestroyImmediate(other->gameObject()); });
    Tap({200, 200});
    EXPECT_TRUE(clicks.empty());
}

TEST_F(Touches, ScriptHelpersFindWidgetsAndFingers)
{
    CountingButton("Start_button", {100, 200, 300, 100});
    std::optional<Vector2> centre = EventSystem::ScreenCenterOf("Start_button");
    // Stops the test here if there is no value, since the lines below dereference it.
    ASSERT_TRUE(centre.has_value());
    EXPECT_EQ(*centre, Vector2(250, 250));
    EXPECT_FALSE(EventSystem::ScreenCenterOf("Nothing").has_value());
    Tap(*centre);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Start_button"}));

    InputFeed::TouchDown(0, *centre);
    InputFeed::TouchDown(1, {900, 600});
    Frame();
    EXPECT_TRUE(EventSystem::IsPointerOverWidget(0));
    EXPECT_FALSE(EventSystem::IsPointerOverWidget(1));
    EXPECT_FALSE(EventSystem::IsPointerOverWidget(7)) << "no such finger";
}

TEST_F(Touches, OnlyOneEventSystemRoutes)
{
    // The fixture has an event system already; if both routed touches, the tap would log "Play"
    // twice.
    GameObject::Create("Second")->AddComponent<EventSystem>();
    CountingButton("Play", {100, 100, 200, 100});
    Tap({150, 150});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));
}
