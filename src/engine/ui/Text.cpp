/*
 * Picks the pixel size at which a text is drawn, either its own font size or, with best fit, the
 * largest whole size between the limits whose wrapped lines fit the box. DrawnFontSize tries sizes
 * from the maximum down and keeps the last answer in fit_, since each try wraps and measures the
 * whole text.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/core/Inspector.h"
#include "engine/render/Font.h"

namespace kv {

float Text::DrawnFontSize(Rect box, float pixelScale) const
{
    const float own = static_cast<float>(fontSize) * pixelScale;
    if (!bestFit || text.empty()) return own;
    if (fit_.text == text && fit_.width == box.width && fit_.height == box.height && fit_.scale == pixelScale)
        return fit_.size;
    auto font = Font::Default(fontStyle == FontStyle::Bold);
    if (!font) return own;
    // Not asked about the minimum size, where the search stops whether the text fits or not.
    auto fits = [&](float size) {
        std::vector<std::string> lines = font->WrapLines(text, size, box.width, !horizontalOverflow);
        for (const std::string& line : lines)
            if (font->MeasureWidth(line, size) > box.width) return false;
        // Three lines of 20 pixels at spacing 1.1 need 66 pixels; the half-pixel allowance lets
        // them into a box 65.6 high.
        float height = font->lineHeight(size) * lineSpacing * static_cast<float>(lines.size());
        return height <= box.height + 0.5f;
    };
    // Whole canvas-unit steps, as the toolkit's own fitting does.
    int size = resizeTextMaxSize;
    while (size > resizeTextMinSize && !fits(static_cast<float>(size) * pixelScale)) --size;
    // The stored size is in pixels, already multiplied by the scale, so a repeat call can return
    // it as it is.
    fit_ = {text, box.width, box.height, pixelScale, static_cast<float>(size) * pixelScale};
    return fit_.size;
}

void Text::Inspect(Inspector& in)
{
    Graphic::Inspect(in);
    in.Field("text", text);
    in.Field("fontSize", fontSize);
    in.Field("lineSpacing", lineSpacing);
    in.Field("bestFit", bestFit);
    in.Field("resizeTextMinSize", resizeTextMinSize);
    in.Field("resizeTextMaxSize", resizeTextMaxSize);
    in.Field("horizontalOverflow", horizontalOverflow);
    in.Field("verticalOverflow", verticalOverflow);
    in.Field("shadowColor", shadowColor);
}

}  // namespace kv
