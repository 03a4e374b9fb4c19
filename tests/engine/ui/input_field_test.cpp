/*
 * Drives an InputField with simulated taps, text and keys, then checks its text, focus,
 * placeholder and callbacks. SetUp hangs a text and a placeholder under the field and records the
 * argument of both callbacks in changes and ends, so a test can compare the whole sequence of
 * notifications. Type and Key run frames after feeding input, so the expectations that follow see
 * the field after a tick.
 */
#include <gtest/gtest.h>

#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "ui_scene.h"

using namespace kv;
using kv::testing::UiScene;

namespace {

class InputFields : public UiScene {
protected:
    void SetUp() override
    {
        UiScene::SetUp();
        field = Widget<InputField>("Name_field", {100, 300, 400, 60});
        field->textComponent = Place("Text", {0, 0, 400, 60}, field->gameObject())->AddComponent<Text>();
        field->placeholder = Place("Placeholder", {0, 0, 400, 60}, field->gameObject())->AddComponent<Text>();
        field->onValueChanged.AddListener([this](const std::string& t) { changes.push_back(t); });
        field->onEndEdit.AddListener([this](const std::string& t) { ends.push_back(t); });
        Frame();
    }
    static void Type(const std::string& s)
    {
        InputFeed::Text(s);
        Frame();
    }
    // Press and release fall in separate frames, so calling this twice gives two distinct presses
    // of the same key.
    static void Key(KeyCode k)
    {
        InputFeed::KeyDown(k);
        Frame();
        InputFeed::KeyUp(k);
        Frame();
    }
    InputField* field = nullptr;
    std::vector<std::string> changes, ends;
};

}  // namespace

TEST_F(InputFields, TypingNeedsFocusFromATap)
{
    Type("ignored");
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(field->placeholder->enabled());

    Tap({300, 330});
    ASSERT_TRUE(field->isFocused());
    Type("An");
    Type("n\n");  // control characters come as keys, not text
    EXPECT_EQ(field->text(), "Ann");
    EXPECT_EQ(field->textComponent->text, "Ann");
    EXPECT_FALSE(field->placeholder->enabled());
    EXPECT_EQ(changes, (std::vector<std::string>{"An", "Ann"}));
    EXPECT_TRUE(ends.empty());

    Key(KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"Ann"}));
    // Return has taken the focus away, so this text is dropped just as it was before the first
    // tap.
    Type("x");
    EXPECT_EQ(field->text(), "Ann");
}

TEST_F(InputFields, BackspaceRemovesWholeCharacters)
{
    // Set without notifying, so that changes starts with the first Backspace. The last letter is
    // two bytes, C3 AB, and one press must remove both.
    field->SetTextWithoutNotify("Zo\xC3\xAB");  // "Zoë"
    Tap({300, 330});
    Key(KeyCode::Backspace);
    EXPECT_EQ(field->text(), "Zo");
    Key(KeyCode::Backspace);
    Key(KeyCode::Backspace);
    Key(KeyCode::Backspace);  // nothing left to remove
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(field->placeholder->enabled());
    // Four presses give three entries: the one on empty text reports nothing.
    EXPECT_EQ(changes, (std::vector<std::string>{"Zo", "Z", ""}));
}

TEST_F(InputFields, CharacterLimitCountsCharacters)
{
    field->characterLimit = 4;
    Tap({300, 330});
    // Five characters in seven bytes. The limit of 4 keeps four characters, which are six bytes;
    // counting bytes would cut the second accented letter in half.
    Type("\xC3\xA9t\xC3\xA9s!");  // "étés!"
    EXPECT_EQ(field->text(), "\xC3\xA9t\xC3\xA9s");
    Type("more");
    EXPECT_EQ(field->text(), "\xC3\xA9t\xC3\xA9s");
    // Text set from code is cut to the limit too, not just typed text.
    field->SetText("Player12345");
    EXPECT_EQ(field->text(), "Play");
}

TEST_F(InputFields, TapElsewhereEndsTheEdit)
{
    Button* other = Widget<Button>("Start_button", {700, 300, 200, 60});
    int clicks = 0;
    other->onClick.AddListener([&] { ++clicks; });
    Tap({300, 330});
    Type("Room7");
    Tap({300, 330});  // tapping the field again keeps editing
    EXPECT_TRUE(field->isFocused());
    Tap({800, 330});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"Room7"}));
    EXPECT_EQ(clicks, 1) << "the tap still reaches what it landed on";

    Tap({300, 330});
    Tap({1200, 700});  // empty screen
    // The second edit typed nothing, yet its end is still reported with the unchanged text.
    EXPECT_EQ(ends, (std::vector<std::string>{"Room7", "Room7"}));

    field->interactable = false;
    Tap({300, 330});
    EXPECT_FALSE(field->isFocused());
}
