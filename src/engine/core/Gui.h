#pragma once
// The immediate-mode debug text layer: OnGUI hooks add labels each frame.
#include <string>
#include <vector>

#include "engine/core/math/Color.h"

namespace kv {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(float px, float py) const { return px >= x && px <= x + width && py >= y && py <= y + height; }
};

struct GuiLabel {
    Rect rect;
    std::string text;
    Color color;
    int fontSize;
};

class GUI {
public:
    static void Label(Rect rect, const std::string& text);
    static void SetColor(Color c);
    static void SetFontSize(int size);
    // Labels of the last finished frame.
    static const std::vector<GuiLabel>& Labels();
};

struct GuiState {
    std::vector<GuiLabel> building, shown;
    Color color = Color::white();
    int fontSize = 14;
};

}  // namespace kv
