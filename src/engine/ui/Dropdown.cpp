/*
 * Keeps a chosen index, its caption and a pop-up list in step. value_ may be written from outside,
 * so reads clamp it and Update settles it through SetValue, which compares it with reported_ to
 * tell listeners only of real changes. While the list is open, each finger's press is remembered
 * in listPresses_ until it lifts.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Inspector.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace kv {

int Dropdown::clamp(int index) const
{
    if (options.empty()) return 0;
    return std::clamp(index, 0, static_cast<int>(options.size()) - 1);
}

int Dropdown::value() const { return clamp(value_); }

void Dropdown::SetValue(int index)
{
    value_ = clamp(index);
    RefreshShownValue();
    if (value_ == reported_) return;
    // Recorded before the call, so a listener that sets the same value again does not start
    // another round.
    reported_ = value_;
    onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int index)
{
    // Moving reported_ along with value_ keeps Update from announcing the change later.
    value_ = reported_ = clamp(index);
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& more)
{
    options.insert(options.end(), more.begin(), more.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions()
{
    options.clear();
    value_ = reported_ = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue()
{
    if (!captionText) return;
    int v = value();
    // With no options value() is 0, which fails this test and empties the caption.
    captionText->text = v < static_cast<int>(options.size()) ? options[static_cast<size_t>(v)] : std::string();
}

void Dropdown::Show()
{
    if (expanded_ || !IsInteractable()) return;
    // One open list at a time, as it covers everything else.
    for (Dropdown* other : FindObjectsOfType<Dropdown>())
        if (other != this) other->Hide();
    expanded_ = true;
}

void Dropdown::Hide()
{
    expanded_ = false;
    listPresses_.clear();
}

std::vector<Rect> Dropdown::ItemRects() const
{
    std::vector<Rect> out;
    auto* rt = GetComponent<RectTransform>();
    if (!expanded_ || !rt) return out;
    Rect r = rt->WorldRect();
    // itemHeight is in canvas units and needs scaling to pixels; the height of the world rectangle
    // is used as it is.
    float h = itemHeight > 0 ? itemHeight * std::abs(rt->pixelScale().y) : r.height;
    float n = static_cast<float>(options.size());
    bool above = r.y - n * h < 0;  // no room below: open upwards
    for (size_t i = 0; i < options.size(); ++i) {
        float k = static_cast<float>(i);
        // Option 0 is at the top either way. With r.y = 100, a height of 40 and three options of
        // 40, 100 - 120 is below 0, so the list opens upwards: option 0 at y = 220, option 2 at
        // 140.
        float y = above ? r.yMax() + (n - 1 - k) * h : r.y - (k + 1) * h;
        out.push_back({r.x, y, r.width, h});
    }
    return out;
}

int Dropdown::ItemAt(Vector2 p) const
{
    std::vector<Rect> items = ItemRects();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].Contains(p)) return static_cast<int>(i);
    return -1;
}

void Dropdown::ListPointerDown(const PointerEventData& e)
{
    int item = ItemAt(e.position);
    if (item < 0) {
        Hide();
        return;
    }
    listPresses_.push_back({e.pointerId, item});
}

void Dropdown::ListPointerUp(const PointerEventData& e, bool canceled)
{
    auto it = std::find_if(listPresses_.begin(), listPresses_.end(),
                           [&](const ListPress& p) { return p.pointerId == e.pointerId; });
    // Hide clears the presses, so a finger still down when the list closes chooses nothing.
    if (it == listPresses_.end()) return;
    int item = it->item;
    listPresses_.erase(it);
    // Chosen only when the finger lifts on the option it went down on.
    if (canceled || ItemAt(e.position) != item) return;
    // Closing comes first, so listeners see a closed list, and one that opens it again is not
    // undone.
    Hide();
    SetValue(item);
}

void Dropdown::Clicked(const PointerEventData&) { Show(); }

// Clamps the starting value and fills the caption without telling listeners.
void Dropdown::Start() { SetValueWithoutNotify(value_); }

void Dropdown::Update()
{
    // A script may have written the value directly: settle and report it.
    if (value() != reported_ || value_ != value()) SetValue(value_);
}

void Dropdown::OnDisable()
{
    Selectable::OnDisable();
    Hide();
}

void Dropdown::Inspect(Inspector& in)
{
    Selectable::Inspect(in);
    in.Field("value", value_);
    in.Field("itemHeight", itemHeight);
}

}  // namespace kv
