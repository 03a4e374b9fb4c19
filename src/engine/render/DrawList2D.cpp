/*
 * Records drawing commands for the UI. Each command copies the clip and transform in force when it
 * is added, so later changes do not affect it.
 */
#include "engine/render/DrawList2D.h"

#include <algorithm>

namespace kv {

// A negative width stands for no clipping.
Rect DrawList2D::currentClip() const { return clips_.empty() ? Rect{0, 0, -1, -1} : clips_.back(); }

void DrawList2D::FillRect(Rect rect, Color color, float cornerRadius)
{
    ImageStyle s;
    s.color = color;
    s.cornerRadius = cornerRadius;
    Image(rect, s);
}

void DrawList2D::Image(Rect rect, const ImageStyle& style)
{
    DrawCommand2D c;
    c.kind = DrawCommand2D::Kind::Image;
    c.rect = rect;
    c.image = style;
    c.image.fillAmount = std::clamp(style.fillAmount, 0.0f, 1.0f);
    c.clip = currentClip();
    c.transformed = transformed_;
    c.transform = transform_;
    commands_.push_back(std::move(c));
}

void DrawList2D::Text(Rect rect, std::string text, const TextStyle& style)
{
    DrawCommand2D c;
    c.kind = DrawCommand2D::Kind::Text;
    c.rect = rect;
    c.text = std::move(text);
    c.textStyle = style;
    c.clip = currentClip();
    c.transformed = transformed_;
    c.transform = transform_;
    commands_.push_back(std::move(c));
}

void DrawList2D::PushClip(Rect r)
{
    // Nested clips keep only what both boxes share.
    if (!clips_.empty()) {
        Rect o = clips_.back();
        float x0 = std::max(r.x, o.x), y0 = std::max(r.y, o.y);
        float x1 = std::min(r.x + r.width, o.x + o.width), y1 = std::min(r.y + r.height, o.y + o.height);
        // Boxes that do not meet must end up with size 0, not below it: spans 0 to 10 and 20 to 30
        // give a width of -10, which would read as no clipping at all.
        r = {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
    }
    clips_.push_back(r);
}

void DrawList2D::PopClip()
{
    // A pop with nothing pushed does nothing.
    if (!clips_.empty()) clips_.pop_back();
}

void DrawList2D::SetTransform(const Matrix4x4& transform)
{
    transformed_ = true;
    transform_ = transform;
}

void DrawList2D::ClearTransform()
{
    transformed_ = false;
    transform_ = Matrix4x4::identity();
}

// Also drops clips and a transform left open, so they cannot leak into the next list.
void DrawList2D::Clear()
{
    commands_.clear();
    clips_.clear();
    ClearTransform();
}

}  // namespace kv
