/*
 * Finds the canvas that governs a widget and flattens the scene into one back-to-front list of
 * graphics. GraphicsInDrawOrder picks the canvases that own a layer, sorts them, and has collect
 * walk the tree under each. The walk stops at nested canvases with their own layer, so no graphic
 * is listed twice.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Inspector.h"
#include "engine/core/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"

namespace kv {

// Disabled canvases above count too, so switching a parent off does not turn a nested canvas into
// a root.
bool Canvas::isRootCanvas() const
{
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const
{
    // The loop runs to the top instead of stopping at the first hit, so the outermost canvas wins;
    // with none above, it is this one.
    Canvas* root = const_cast<Canvas*>(this);
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) root = c;
    return root;
}

// A scaler on a nested canvas has no effect, as only the root's is read.
float Canvas::scaleFactor() const
{
    const Canvas* root = rootCanvas();
    if (auto* scaler = root->GetComponent<CanvasScaler>(); scaler && scaler->enabled())
        return scaler->ScaleFor(Screen::width(), Screen::height());
    return 1.0f;
}

namespace {
// The lists of the last call, kept so that a frame's drawing allocates nothing.
struct DrawOrder : EngineModule {
    std::vector<Canvas*> layers;
    std::vector<Graphic*> graphics;
};

void collect(GameObject* object, bool layerRoot, std::vector<Graphic*>& out)
{
    if (!object->activeSelf()) return;
    // The canvas the walk starts from skips this test, or its own overrideSorting would end the
    // walk at once.
    if (!layerRoot) {
        if (auto* c = object->GetComponent<Canvas>()) {
            // A disabled canvas hides its subtree; one with its own order is drawn later.
            if (!c->enabled() || c->overrideSorting) return;
        }
    }
    // An object's own graphics go in before its children's, which puts the children on top.
    for (auto& component : object->components())
        if (auto* g = detail::ComponentCast<Graphic>(component.get()); g && g->isActiveAndEnabled()) out.push_back(g);
    for (Transform* child : object->transform()->children()) collect(child->gameObject(), false, out);
}
}  // namespace

const std::vector<Graphic*>& Canvas::GraphicsInDrawOrder()
{
    DrawOrder& order = Engine::Get().module<DrawOrder>();
    order.layers.clear();
    // Canvases on active objects, in creation order.
    for (void* found : detail::ObjectsOfType<Canvas>()) {
        auto* c = static_cast<Canvas*>(found);
        GameObject* o = c->gameObject();
        // Only the first canvas on an object counts; a second would list the same subtree again.
        if (o->GetComponent<Canvas>() != c || !c->enabled() || !c->ownsLayer()) continue;
        // A nested layer disappears with any disabled canvas above it.
        bool hidden = false;
        for (Transform* t = o->transform()->parent(); t && !hidden; t = t->parent())
            if (auto* up = t->gameObject()->GetComponent<Canvas>(); up && !up->enabled()) hidden = true;
        if (!hidden) order.layers.push_back(c);
    }
    // Orders 0, 5, 0 for A, B, C give A, C, B: the stable sort keeps equal canvases in creation
    // order.
    std::stable_sort(order.layers.begin(), order.layers.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    order.graphics.clear();
    for (Canvas* c : order.layers) collect(c->gameObject(), true, order.graphics);
    return order.graphics;
}

void Canvas::Inspect(Inspector& in)
{
    in.Field("sortingOrder", sortingOrder);
    in.Field("overrideSorting", overrideSorting);
}

}  // namespace kv
