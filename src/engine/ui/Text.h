#pragma once
#include <string>

#include "engine/core/TextAnchor.h"
#include "engine/ui/Graphic.h"

namespace kv {

enum class FontStyle { Normal, Bold };

// A label drawn in its rectangle.
class Text : public Graphic {
    KV_COMPONENT(Text)
public:
    Text() { color = Color(50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1); }

    std::string text;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    // Shrink or grow the font between the two sizes so the text fits the rectangle.
    bool bestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    // false: wrap long lines inside the width; true: let them run past it.
    bool horizontalOverflow = false;
    // false: cut lines below the rectangle; true: let them run past it.
    bool verticalOverflow = false;
    // A dark copy drawn under the text, offset by effectDistance canvas units (x right,
    // y up), so a light text stays readable over a light scene. Alpha 0: none.
    Color shadowColor{0, 0, 0, 0};
    Vector2 shadowDistance{2, -2};

    // The font size in pixels this text is drawn at in a box of `box` pixels, at
    // `pixelScale` pixels per canvas unit: fontSize, or with bestFit the largest size
    // between the two limits at which every line fits the box (the smallest if none does).
    float DrawnFontSize(Rect box, float pixelScale) const;

private:
    // The last fit, kept while the text and its box stay the same.
    struct Fit {
        std::string text;
        float width = -1, height = -1, scale = -1, size = 0;
    };
    mutable Fit fit_;

    void Inspect(Inspector& in) override;
};

}  // namespace kv
