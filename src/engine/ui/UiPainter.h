#pragma once
// Paints every visible widget of every canvas into the 2D draw list, back to front.
namespace kv {

class DrawList2D;

class UiPainter {
public:
    static void Paint(DrawList2D& out);
    // Joins the window's 2D overlay, under the debug labels.
    static void Install();
};

}  // namespace kv
