/*
 * Edits a line of UTF-8 text from the frame's typed input and keeps it within a character limit.
 * Each path that changes the text passes through limited() and then showText(), which refreshes
 * the label and placeholder. SetText compares the result with reported_ to decide whether
 * listeners are told, so direct writes to text_ are noticed by Update on a later frame.
 */
#include "engine/ui/InputField.h"

#include "engine/core/Inspector.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"

namespace kv {

// In UTF-8 the bytes after the first of a multi-byte character have the form 10xxxxxx.
static bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Counts the first byte of each character and cuts where the first surplus one begins, so no
// character is split. With a limit of 2, "aéb" is cut at byte 3 and gives "aé", which is three
// bytes.
std::string InputField::limited(const std::string& s) const
{
    if (characterLimit <= 0) return s;
    int count = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (continuationByte(s[i])) continue;
        if (++count > characterLimit) return s.substr(0, i);
    }
    return s;
}

std::string InputField::text() const { return limited(text_); }

void InputField::SetText(const std::string& t)
{
    text_ = limited(t);
    showText();
    if (text_ == reported_) return;
    // Recorded before the call, so a listener that sets the same text again does not set off
    // another notification.
    reported_ = text_;
    onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(const std::string& t)
{
    text_ = reported_ = limited(t);
    showText();
}

void InputField::ActivateInputField()
{
    if (IsInteractable()) focused_ = true;
}

void InputField::DeactivateInputField()
{
    if (!focused_) return;
    // Cleared before the listeners run, so one that calls this method again returns at once.
    focused_ = false;
    onEndEdit.Invoke(text());
}

void InputField::Start() { SetTextWithoutNotify(text_); }

void InputField::Update()
{
    // Catches a text_ written directly and also a characterLimit lowered since the last frame.
    if (text() != reported_ || text_ != text()) SetText(text_);
    if (!focused_) return;
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    std::string edited = text_;
    // Control characters come as keys, not as text.
    for (char c : Input::inputString()) {
        auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7F) edited += c;
    }
    edited = limited(edited);
    // Backspace acts after the typed characters are added and limited, so it removes the last
    // character of that result.
    if (Input::GetKeyDown(KeyCode::Backspace) && !edited.empty()) {
        // Remove a whole character, not the last byte of one.
        size_t end = edited.size() - 1;
        while (end > 0 && continuationByte(edited[end])) --end;
        edited.erase(end);
    }
    SetText(edited);
    // Comes after SetText, so onValueChanged listeners hear the final text before onEndEdit does.
    if (Input::GetKeyDown(KeyCode::Return)) DeactivateInputField();
}

void InputField::LateUpdate()
{
    Selectable::LateUpdate();
    showText();
}

void InputField::showText()
{
    std::string t = text();
    if (textComponent) textComponent->text = t;
    if (placeholder) placeholder->SetEnabled(t.empty());
}

void InputField::OnDisable()
{
    // Leaving the screen is not an edit the game should act on.
    Selectable::OnDisable();
    focused_ = false;
}

void InputField::Inspect(Inspector& in)
{
    Selectable::Inspect(in);
    in.Field("text", text_);
    in.Field("characterLimit", characterLimit);
}

}  // namespace kv
