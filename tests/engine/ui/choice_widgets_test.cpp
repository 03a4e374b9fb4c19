// Toggles and dropdowns: widgets that hold a choice.
#include <gtest/gtest.h>

#include "engine/core/Inspector.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "ui_scene.h"

using namespace kv;
using kv::testing::UiScene;

namespace {

class Toggles : public UiScene {
protected:
    Toggle* Make(const std::string& name, float x)
    {
        Toggle* t = Widget<Toggle>(name, {x, 100, 80, 80});
        t->checkGraphic = Place("Checkmark", {0, 0, 80, 80}, t->gameObject())->AddComponent<Image>();
        t->onValueChanged.AddListener([this, name](bool on) { heard.push_back(name + (on ? " on" : " off")); });
        return t;
    }
    std::vector<std::string> heard;
};

class Dropdowns : public UiScene {
protected:
    void SetUp() override
    {
        UiScene::SetUp();
        dropdown = Widget<Dropdown>("Level_dropdown", {100, 500, 300, 60});
        dropdown->captionText = Place("Label", {0, 0, 300, 60}, dropdown->gameObject())->AddComponent<Text>();
        dropdown->AddOptions({"Any level", "Locked level", "Harbour", "Desert"});
        dropdown->onValueChanged.AddListener([this](int v) { heard.push_back(v); });
        Frame();
    }
    Vector2 ItemCentre(int i) const { return dropdown->ItemRects().at(static_cast<size_t>(i)).center(); }
    Dropdown* dropdown = nullptr;
    std::vector<int> heard;
};

}  // namespace

TEST_F(Toggles, TapFlipsAndShowsCheckmark)
{
    Toggle* mute = Make("Sound_toggle", 100);
    Frame();
    EXPECT_FLOAT_EQ(mute->checkGraphic->alpha(), 0.0f);
    Tap({140, 140});
    EXPECT_TRUE(mute->isOn());
    EXPECT_FLOAT_EQ(mute->checkGraphic->alpha(), 1.0f);
    Tap({140, 140});
    EXPECT_FALSE(mute->isOn());
    mute->SetIsOnWithoutNotify(true);
    EXPECT_EQ(heard, (std::vector<std::string>{"Sound_toggle on", "Sound_toggle off"}));

    // Scripts flip it through its field; listeners hear it on the next frame.
    std::string error;
    ASSERT_TRUE(WriteFieldByPath("Sound_toggle/Toggle.isOn", "false", error)) << error;
    Frame();
    EXPECT_EQ(heard.back(), "Sound_toggle off");
}

TEST_F(Toggles, GroupKeepsOneOn)
{
    auto* group = GameObject::Create("Modes")->AddComponent<ToggleGroup>();
    Toggle* a = Make("A", 100);
    Toggle* b = Make("B", 300);
    Toggle* c = Make("C", 500);
    for (Toggle* t : {a, b, c}) t->SetGroup(group);
    a->SetIsOn(true);
    heard.clear();

    Tap({340, 140});
    EXPECT_FALSE(a->isOn());
    EXPECT_TRUE(b->isOn());
    EXPECT_EQ(heard, (std::vector<std::string>{"A off", "B on"}));

    // Tapping the one that is on cannot leave the group empty.
    heard.clear();
    Tap({340, 140});
    b->SetIsOn(false);
    EXPECT_TRUE(b->isOn());
    EXPECT_TRUE(heard.empty());

    group->allowSwitchOff = true;
    Tap({340, 140});
    EXPECT_FALSE(group->AnyTogglesOn());
    EXPECT_EQ(heard, (std::vector<std::string>{"B off"}));

    // A toggle that is destroyed leaves the group.
    GameObject::DestroyImmediate(c->gameObject());
    EXPECT_EQ(group->toggles().size(), 2u);
}

TEST_F(Dropdowns, TapOpensListAndTapOnOptionChooses)
{
    EXPECT_EQ(dropdown->captionText->text, "Any level");
    Tap({250, 530});
    ASSERT_TRUE(dropdown->expanded());
    std::vector<Rect> items = dropdown->ItemRects();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0], (Rect{100, 440, 300, 60}));  // right below the caption
    EXPECT_EQ(items[3], (Rect{100, 260, 300, 60}));

    Tap(ItemCentre(2));
    EXPECT_FALSE(dropdown->expanded());
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(dropdown->captionText->text, "Harbour");
    EXPECT_EQ(heard, (std::vector<int>{2}));

    // Choosing the option already chosen is no change.
    Tap({250, 530});
    Tap(ItemCentre(2));
    EXPECT_EQ(heard, (std::vector<int>{2}));
}

TEST_F(Dropdowns, OpenListCoversEverythingBelowIt)
{
    std::vector<std::string> clicks;
    Button* under = Widget<Button>("Play", {100, 260, 300, 240});  // under the open list
    under->onClick.AddListener([&] { clicks.push_back("Play"); });
    Tap({250, 530});

    // A tap outside closes the list and does nothing else.
    Tap({900, 100});
    EXPECT_FALSE(dropdown->expanded());
    EXPECT_EQ(dropdown->value(), 0);

    // A tap on an option does not reach the button below it.
    Tap({250, 530});
    Tap(ItemCentre(3));
    EXPECT_EQ(dropdown->value(), 3);
    EXPECT_TRUE(clicks.empty());

    // Going down on one option and lifting on another chooses neither.
    Tap({250, 530});
    Down(0, ItemCentre(1));
    Move(0, ItemCentre(2));
    Up(0, ItemCentre(2));
    EXPECT_TRUE(dropdown->expanded());
    EXPECT_EQ(dropdown->value(), 3);
    EXPECT_EQ(heard, (std::vector<int>{3}));
}

TEST_F(Dropdowns, OpensUpwardsNearTheBottomAndNotWhenLocked)
{
    dropdown->GetComponent<RectTransform>()->anchoredPosition = {100, 100};
    dropdown->itemHeight = 40;
    Tap({250, 130});
    std::vector<Rect> items = dropdown->ItemRects();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0], (Rect{100, 280, 300, 40}));  // top of the list
    EXPECT_EQ(items[3], (Rect{100, 160, 300, 40}));  // just above the caption
    dropdown->Hide();

    dropdown->interactable = false;
    Tap({250, 130});
    EXPECT_FALSE(dropdown->expanded());

    // Hidden with the screen it is on.
    dropdown->interactable = true;
    dropdown->Show();
    dropdown->gameObject()->SetActive(false);
    EXPECT_FALSE(dropdown->expanded());
}

TEST_F(Dropdowns, ValueStaysAValidIndex)
{
    dropdown->SetValue(9);
    EXPECT_EQ(dropdown->value(), 3);
    dropdown->SetValue(-2);
    EXPECT_EQ(dropdown->value(), 0);
    std::string error;
    ASSERT_TRUE(WriteFieldByPath("Level_dropdown/Dropdown.value", "13", error)) << error;
    Frame();
    EXPECT_EQ(dropdown->value(), 3);
    EXPECT_EQ(heard, (std::vector<int>{3, 0, 3}));
    dropdown->ClearOptions();
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(dropdown->captionText->text, "");
}
