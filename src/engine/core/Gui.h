#pragma once
// The immediate-mode debug text layer: OnGUI hooks add labels each frame.
#include <string>
#include <vector>

#include "engine/core/TextAnchor.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Rect.h"

namespace kv {

struct GuiLabel {
    Rect rect;
    std::string text;
    Color color;
    int fontSize;
    TextAnchor alignment;
};

class GUI {
public:
    static void Label(Rect rect, const std::string& text);
    static void SetColor(Color c);
    static void SetFontSize(int size);
    static void SetAlignment(TextAnchor alignment);
    // Labels of the last finished frame.
    static const std::vector<GuiLabel>& Labels();
};

struct GuiState {
    std::vector<GuiLabel> building, shown;
    Color color = Color::white();
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
};

}  // namespace kv
