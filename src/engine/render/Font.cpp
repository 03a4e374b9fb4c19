/*
 * Bakes a TrueType file into one atlas of glyphs at a fixed size and lays out text from it.
 * Metrics are kept in pixels at kBakeSize, and every measurement multiplies by size / kBakeSize,
 * so one bake serves all text sizes. Layout first breaks the text into lines with wrapInto, then
 * turns each line into quads, decoding UTF-8 as it goes. WrapLines uses the same line breaking, so
 * both agree on where lines end.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/render/ResourceId.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

namespace kv {

namespace {
struct DefaultFonts : EngineModule {
    // Weak references: a font is freed with its last user and baked again on the next request.
    std::map<bool, std::weak_ptr<Font>> fonts;  // by boldness
};
}  // namespace

// Reads one code point at i and moves i past it; i must be inside the string. For the bytes C3 A9,
// the first leaves 3 after masking, and (3 << 6) | 0x29 gives 0xE9, "é".
std::uint32_t DecodeUtf8(std::string_view s, size_t& i)
{
    auto byte = [&](size_t k) { return static_cast<std::uint8_t>(s[k]); };
    std::uint8_t c = byte(i++);
    if (c < 0x80) return c;
    int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    // A byte that cannot start a character is used up alone, so the caller's loop still moves on.
    if (extra < 0) return '?';
    std::uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so a character that follows a cut-off sequence is
        // still read.
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

std::shared_ptr<Font> Font::Default(bool bold)
{
    // Baking takes a few milliseconds; every caller shares the one copy. The copy belongs
    // to the engine, as the assets folder it came from does.
    auto& cache = Engine::Get().module<DefaultFonts>().fonts;
    if (auto f = cache[bold].lock()) return f;
    const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    // The game's own fonts come first, then the system's. A file that exists but does not load
    // also falls through to the next folder.
    for (const std::string& dir : {Application::assetsPath() + "/fonts", std::string("/usr/share/fonts/truetype/dejavu")}) {
        std::string path = dir + "/" + file;
        if (!std::filesystem::exists(path)) continue;
        if (auto f = Load(path)) {
            cache[bold] = f;
            return f;
        }
    }
    return nullptr;
}

// Returns null when the file cannot be read, is not a usable font or cannot be packed. The font
// info points into the file's bytes, so the buffer has to last until the glyph loop is done.
std::shared_ptr<Font> Font::Load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) return nullptr;

    std::shared_ptr<Font> f(new Font());
    f->id_ = NextResourceId();
    f->atlasWidth_ = 1024;
    f->atlasHeight_ = 1024;
    f->atlas_.assign(static_cast<size_t>(f->atlasWidth_ * f->atlasHeight_), 0);
    const int count = static_cast<int>(kLast - kFirst + 1);
    std::vector<stbtt_packedchar> packed(static_cast<size_t>(count));
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, f->atlas_.data(), f->atlasWidth_, f->atlasHeight_, 0, 2, nullptr)) return nullptr;
    stbtt_PackSetOversampling(&pack, 1, 1);
    stbtt_PackFontRange(&pack, ttf.data(), 0, STBTT_POINT_SIZE(kBakeSize), static_cast<int>(kFirst), count, packed.data());
    stbtt_PackEnd(&pack);

    // Measured per em, as STBTT_POINT_SIZE does for the packed glyphs, so line metrics and glyphs
    // share one scale.
    float scale = stbtt_ScaleForMappingEmToPixels(&info, kBakeSize);
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    f->ascent_ = static_cast<float>(ascent) * scale;
    // The library gives the descent as a negative number below the baseline; it is kept here as a
    // positive distance.
    f->descent_ = static_cast<float>(-descent) * scale;
    f->lineGap_ = static_cast<float>(gap) * scale;

    const float w = static_cast<float>(f->atlasWidth_), h = static_cast<float>(f->atlasHeight_);
    f->glyphs_.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const stbtt_packedchar& p = packed[static_cast<size_t>(i)];
        Glyph& g = f->glyphs_[static_cast<size_t>(i)];
        // Glyph index 0 is the font's "missing" shape, so such characters are marked as not
        // present.
        g = {p.xoff, p.yoff, p.xoff2, p.yoff2, p.x0 / w, p.y0 / h, p.x1 / w, p.y1 / h, p.xadvance,
             stbtt_FindGlyphIndex(&info, static_cast<int>(kFirst) + i) != 0};
    }
    return f;
}

const Font::Glyph& Font::glyph(std::uint32_t cp) const
{
    // The range is tested before the table is indexed; characters outside it or missing from the
    // font show as a question mark.
    if (cp < kFirst || cp > kLast || !glyphs_[cp - kFirst].present) cp = '?';
    return glyphs_[cp - kFirst];
}

float Font::lineHeight(float size) const { return (ascent_ + descent_ + lineGap_) * size / kBakeSize; }
float Font::ascent(float size) const { return ascent_ * size / kBakeSize; }

float Font::MeasureWidth(std::string_view line, float size) const
{
    float pen = 0;
    for (size_t i = 0; i < line.size();) pen += glyph(DecodeUtf8(line, i)).advance;
    return pen * size / kBakeSize;
}

// Fills `lines` with views into `text`, which must outlive them. There is at least one line, even
// for empty text, and "a\n" gives two, the second empty.
void Font::wrapInto(std::string_view text, float size, float maxWidth, bool wrap, std::vector<std::string_view>& lines) const
{
    lines.clear();
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        std::string_view para = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!wrap || MeasureWidth(para, size) <= maxWidth) {
            lines.push_back(para);
        } else {
            // Greedy word wrap; a word longer than the box gets a line of its own. Words are
            // split at single spaces, so a line is the run of text from its first word to its last.
            size_t lineStart = 0, lineEnd = 0;
            size_t i = 0;
            while (i < para.size()) {
                size_t space = para.find(' ', i);
                size_t wordEnd = space == std::string_view::npos ? para.size() : space;
                // Equal ends mean the line has no word yet, so the next word is taken whatever its
                // width. If five equal letters fit, "aa bb cc" grows to "aa bb", finds the third
                // word too wide, stores that line and starts again at "cc".
                if (lineEnd == lineStart) {
                    lineStart = i;
                } else if (MeasureWidth(para.substr(lineStart, wordEnd - lineStart), size) > maxWidth) {
                    lines.push_back(para.substr(lineStart, lineEnd - lineStart));
                    lineStart = i;
                }
                lineEnd = wordEnd;
                if (space == std::string_view::npos) break;
                i = space + 1;
            }
            lines.push_back(para.substr(lineStart, lineEnd - lineStart));
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
}

// Copies the pieces into strings, so the result does not depend on `text` staying alive.
std::vector<std::string> Font::WrapLines(std::string_view text, float size, float maxWidth, bool wrap) const
{
    std::vector<std::string_view> pieces;
    wrapInto(text, size, maxWidth, wrap, pieces);
    return {pieces.begin(), pieces.end()};
}

TextLayout Font::Layout(std::string_view text, float size, Rect box, TextAnchor anchor, bool wrap, float lineSpacing) const
{
    TextLayout out;
    Layout(text, size, box, anchor, wrap, lineSpacing, out);
    return out;
}

void Font::Layout(std::string_view text, float size, Rect box, TextAnchor anchor, bool wrap, float lineSpacing,
                  TextLayout& out) const
{
    // Kept between calls (drawing is on one thread): the pieces point into `text` only while laying it out.
    thread_local std::vector<std::string_view> lines;
    wrapInto(text, size, box.width, wrap, lines);
    out.quads.clear();
    out.width = 0;
    const float k = size / kBakeSize;
    const float step = lineHeight(size) * lineSpacing;
    out.lines = static_cast<int>(lines.size());
    // The last line counts only its ascent and descent, without the gap that would follow it.
    out.height = step * static_cast<float>(lines.size() - 1) + (ascent_ + descent_) * k;
    // With a vertical fraction of 0.5, a box from 0 to 100 and a block 40 high, the top is 50 + 20
    // = 70, so the block spans 70 down to 30.
    float hx = HorizontalFraction(anchor), vy = VerticalFraction(anchor);
    // Top of the block: at the box top, centred, or resting on the box bottom.
    float top = box.y + vy * box.height + (1 - vy) * out.height;
    float baseline = top - ascent_ * k;
    for (std::string_view line : lines) {
        float lineWidth = MeasureWidth(line, size);
        out.width = std::max(out.width, lineWidth);
        float pen = box.x + hx * (box.width - lineWidth);
        for (size_t i = 0; i < line.size();) {
            const Glyph& g = glyph(DecodeUtf8(line, i));
            // Glyphs without a shape, such as the space, only move the pen.
            if (g.x1 > g.x0) {
                // Baked offsets grow downwards from the baseline while the screen's y grows
                // upwards, so y is subtracted and the v coordinates swap with it.
                out.quads.push_back({pen + g.x0 * k, baseline - g.y1 * k, pen + g.x1 * k, baseline - g.y0 * k,
                                     g.u0, g.v1, g.u1, g.v0});
            }
            pen += g.advance * k;
        }
        baseline -= step;
    }
}

}  // namespace kv
