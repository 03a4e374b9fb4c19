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

    void Inspect(Inspector& in) override;
};

}  // namespace kv
