#pragma once
// A TrueType font baked once into an alpha atlas, with the metrics to lay text out.
// CPU only, so text boxes can be measured without a window.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Gui.h"
#include "engine/core/TextAnchor.h"

namespace kv {

// One glyph quad: position in y-up units (pixels for the 2D layer), atlas coordinates with
// v = 0 at the atlas's first row.
struct GlyphQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    float width = 0, height = 0;  // extent of the laid-out lines
    int lines = 0;
};

class Font {
public:
    // DejaVu Sans (or Bold) from the assets folder or the system fonts; null when neither exists.
    static std::shared_ptr<Font> Default(bool bold = false);
    static std::shared_ptr<Font> Load(const std::string& ttfPath);

    int atlasWidth() const { return atlasWidth_; }
    int atlasHeight() const { return atlasHeight_; }
    const std::vector<std::uint8_t>& atlas() const { return atlas_; }
    std::uint64_t id() const { return id_; }

    // At a font size (em height in output units):
    float lineHeight(float fontSize) const;
    float ascent(float fontSize) const;
    float MeasureWidth(std::string_view line, float fontSize) const;
    // Lays text into a box with y up; '\n' breaks lines, `wrap` also breaks at spaces to
    // keep lines inside the box width. Text overflows the box rather than being cut.
    TextLayout Layout(std::string_view text, float fontSize, Rect box, TextAnchor anchor, bool wrap = false,
                      float lineSpacing = 1.0f) const;
    // The same into `out`, whose buffer is reused: a frame's texts then allocate nothing.
    void Layout(std::string_view text, float fontSize, Rect box, TextAnchor anchor, bool wrap, float lineSpacing,
                TextLayout& out) const;
    std::vector<std::string> WrapLines(std::string_view text, float fontSize, float maxWidth, bool wrap) const;

    struct Glyph {
        float x0, y0, x1, y1;  // offsets from the pen at bake size, y down
        float u0, v0, u1, v1;
        float advance;
        bool present = false;
    };

private:
    Font() = default;
    const Glyph& glyph(std::uint32_t codepoint) const;
    // The lines WrapLines gives, as pieces of `text`.
    void wrapInto(std::string_view text, float fontSize, float maxWidth, bool wrap,
                  std::vector<std::string_view>& lines) const;

    static constexpr float kBakeSize = 64.0f;  // big enough to scale down cleanly with mipmaps
    static constexpr std::uint32_t kFirst = 32, kLast = 255;
    int atlasWidth_ = 0, atlasHeight_ = 0;
    std::vector<std::uint8_t> atlas_;
    std::vector<Glyph> glyphs_;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;  // at bake size
    std::uint64_t id_ = 0;
};

// Next code point of UTF-8 text; bad bytes read as '?'.
std::uint32_t DecodeUtf8(std::string_view text, size_t& pos);

}  // namespace kv
