/*
 * Turns the widgets into draw-list calls in three passes: the graphics in canvas order, then the
 * caret of a focused input field, then open drop-down lists, so later passes cover earlier ones.
 * Images and texts are converted to style structs with sizes scaled from canvas units to pixels.
 * Textures for named sprites are built on first use and kept in an engine module, so later frames
 * reuse them.
 */
#include "engine/ui/UiPainter.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/render/DrawList2D.h"
#include "engine/render/Overlay2D.h"
#include "engine/render/Font.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace kv {

namespace {

// The sprite name the UI uses for a plain box with rounded corners.
constexpr const char* kRounded = "rounded";
constexpr float kCornerUnits = 16;  // corner radius in canvas units

struct SpriteTextures : EngineModule {
    std::map<std::string, std::shared_ptr<Texture2D>> byName;

    std::shared_ptr<Texture2D> find(const std::string& name)
    {
        if (auto it = byName.find(name); it != byName.end()) return it->second;
        std::shared_ptr<Texture2D> texture;
        if (const Sprite* s = SpriteLibrary::Get().Find(name)) {
            texture = std::make_shared<Texture2D>(s->width, s->height);
            for (int y = 0; y < s->height; ++y)
                for (int x = 0; x < s->width; ++x) {
                    // Four bytes per pixel and no padding between rows: in a sprite 10 wide, pixel
                    // (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
                    const std::uint8_t* p = &s->rgba[static_cast<size_t>((y * s->width + x) * 4)];
                    texture->SetPixel(x, y, Color32{p[0], p[1], p[2], p[3]});
                }
            texture->Apply();
        }
        // An unknown name is stored as null, so the library is asked once per name and not on
        // every frame.
        return byName[name] = texture;
    }
};

FillMethod Fill_method(Image::FillMethod m)
{
    switch (m) {
        case Image::FillMethod::Horizontal: return FillMethod::Horizontal;
        case Image::FillMethod::Vertical: return FillMethod::Vertical;
        // Fill methods other than the two straight ones are drawn as a full radial fill.
        default: return FillMethod::Radial360;
    }
}

float Pixel_scale(const Graphic& g)
{
    // Uses the vertical scale for sizes in both directions; a graphic without a rectangle
    // transform counts one unit as one pixel.
    const RectTransform* r = g.rectTransform();
    return r ? r->pixelScale().y : 1.0f;
}

void Paint_image(DrawList2D& out, const Image& image, Rect rect)
{
    ImageStyle style;
    style.color = image.renderColor();
    if (style.color.a <= 0) return;
    // The radius stops at half the shorter side: at scale 2 it would be 32 pixels, but a box 40
    // pixels high gets 20.
    if (image.sprite == kRounded)
        style.cornerRadius = std::min(kCornerUnits * Pixel_scale(image), std::min(rect.width, rect.height) / 2);
    else if (!image.sprite.empty())
        style.texture = Engine::Get().module<SpriteTextures>().find(image.sprite);
    if (image.type == Image::Type::Filled) {
        style.fillMethod = Fill_method(image.fillMethod);
        style.fillAmount = image.fillAmount();
        style.fillOrigin = image.fillOrigin;
        style.clockwise = image.fillClockwise;
    }
    out.Image(rect, style);
}

// Shared by labels, the caret and the drop-down list, so the caret is measured at the same font
// size its text is drawn with.
TextStyle Text_style(const Text& text)
{
    TextStyle style;
    style.color = text.renderColor();
    style.fontSize = text.DrawnFontSize(text.screenRect(), Pixel_scale(text));
    style.anchor = text.alignment;
    style.bold = text.fontStyle == FontStyle::Bold;
    style.wrap = !text.horizontalOverflow;
    style.lineSpacing = text.lineSpacing;
    return style;
}

void Paint_text(DrawList2D& out, const Text& text, Rect rect)
{
    if (text.text.empty() || text.renderColor().a <= 0) return;
    TextStyle style = Text_style(text);
    if (text.shadowColor.a > 0) {
        TextStyle shadow = style;
        shadow.color = text.shadowColor;
        // Fades the shadow together with its text: a shadow alpha of 0.5 under text at 0.4 is
        // drawn at 0.2.
        shadow.color.a *= style.color.a;
        float k = Pixel_scale(text);
        // The distance is in canvas units, so (2, -2) at scale 1.5 moves the copy 3 pixels right
        // and 3 down.
        out.Text({rect.x + text.shadowDistance.x * k, rect.y + text.shadowDistance.y * k, rect.width, rect.height}, text.text,
                 shadow);
    }
    out.Text(rect, text.text, style);
}

// A caret after the text of the field being edited, blinking twice a second.
void Paint_caret(DrawList2D& out, const InputField& field)
{
    if (!field.isFocused() || !field.textComponent) return;
    // Drawn while the fraction of the unscaled second is at most 0.5: visible at 12.3, hidden at
    // 12.7.
    if (std::fmod(Time::unscaledTime(), 1.0f) > 0.5f) return;
    Rect r = field.textComponent->screenRect();
    TextStyle style = Text_style(*field.textComponent);
    float width = Font::Default(style.bold)->MeasureWidth(field.text(), style.fontSize);
    // Measured from the left edge and held 2 pixels inside the right one: text 300 pixels wide in
    // a 200 pixel box puts the caret at 198.
    float x = r.x + std::min(width + 2, r.width - 2);
    out.FillRect({x, r.y + r.height * 0.2f, std::max(2.0f, style.fontSize * 0.08f), r.height * 0.6f}, style.color);
}

// An open drop-down's list covers everything drawn before it.
void Paint_open_list(DrawList2D& out, const Dropdown& dropdown)
{
    if (!dropdown.expanded()) return;
    std::vector<Rect> items = dropdown.ItemRects();
    if (items.empty()) return;
    // Starts from the first item, not from an empty rectangle, which would pull the origin into
    // the frame.
    Rect all = items.front();
    for (const Rect& r : items) {
        float x0 = std::min(all.x, r.x), y0 = std::min(all.y, r.y);
        float x1 = std::max(all.x + all.width, r.x + r.width), y1 = std::max(all.y + all.height, r.y + r.height);
        all = {x0, y0, x1 - x0, y1 - y0};
    }
    float scale = dropdown.captionText ? Pixel_scale(*dropdown.captionText) : 1.0f;
    out.FillRect({all.x - 2, all.y - 2, all.width + 4, all.height + 4}, Color(0.05f, 0.06f, 0.1f, 0.98f), 8 * scale);
    TextStyle style = dropdown.captionText ? Text_style(*dropdown.captionText) : TextStyle{};
    style.anchor = TextAnchor::MiddleLeft;
    style.color = Color::white();
    for (size_t i = 0; i < items.size(); ++i) {
        Rect r = items[i];
        // Box i belongs to option i, so ItemRects must not return more boxes than there are
        // options. The highlight goes down before the text it lies under.
        if (static_cast<int>(i) == dropdown.value()) out.FillRect(r, Color(0.12f, 0.62f, 0.95f, 0.9f), 6 * scale);
        out.Text({r.x + 14 * scale, r.y, r.width - 20 * scale, r.height}, dropdown.options[i], style);
    }
}

}  // namespace

void UiPainter::Paint(DrawList2D& out)
{
    for (Graphic* g : Canvas::GraphicsInDrawOrder()) {
        Rect rect = g->screenRect();
        if (rect.width <= 0 || rect.height <= 0) continue;
        const RectTransform* r = g->rectTransform();
        bool turned = r && r->isRotated();
        // The transform applies to the calls that follow, so it is cleared again before the next
        // graphic.
        if (turned) out.SetTransform(r->screenMatrix());
        if (auto* image = detail::ComponentCast<Image>(g)) Paint_image(out, *image, rect);
        else if (auto* text = detail::ComponentCast<Text>(g)) Paint_text(out, *text, rect);
        if (turned) out.ClearTransform();
    }
    for (InputField* field : FindObjectsOfType<InputField>()) Paint_caret(out, *field);
    for (Dropdown* dropdown : FindObjectsOfType<Dropdown>()) Paint_open_list(out, *dropdown);
}

void UiPainter::Install() { Overlay2D::AddLayer(0, Paint); }

}  // namespace kv
