#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace kv {

class Graphic;

// The root of a tree of widgets, covering the screen. Canvases with a higher sortingOrder
// are drawn over lower ones; a nested canvas joins its parent's order unless it sets
// overrideSorting (a pop-up inside a panel that must cover the rest of the screen).
class Canvas : public Component {
    KV_COMPONENT(Canvas)
public:
    int sortingOrder = 0;
    bool overrideSorting = false;

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // Pixels per canvas unit: the root's CanvasScaler decides, 1 without one.
    float scaleFactor() const;

    // Every visible graphic, back to front: canvases by sorting order (ties in creation
    // order), then hierarchy order within a canvas, where children cover their parent
    // and later siblings cover earlier ones. The renderer and the event system share it.
    // Made each call into one kept list, valid until the next call.
    static const std::vector<Graphic*>& GraphicsInDrawOrder();

    void Inspect(Inspector& in) override;

private:
    // Draws on its own layer rather than inside an enclosing canvas.
    bool ownsLayer() const { return isRootCanvas() || overrideSorting; }
};

}  // namespace kv
