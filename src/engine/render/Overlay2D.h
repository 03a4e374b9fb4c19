#pragma once
// What is drawn over the 3D view each frame: painters registered by layer order (the UI
// canvases), then the debug text labels on top.
#include <functional>

namespace kv {

class DrawList2D;

class Overlay2D {
public:
    using Painter = std::function<void(DrawList2D&)>;
    // Lower orders are painted first; returns an id for RemoveLayer.
    static int AddLayer(int order, Painter painter);
    static void RemoveLayer(int id);
    // Fills `out` with this frame's 2D picture for the current screen size.
    static void Build(DrawList2D& out);
};

}  // namespace kv
