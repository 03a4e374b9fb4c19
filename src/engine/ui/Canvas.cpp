#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Inspector.h"
#include "engine/core/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"

namespace kv {

bool Canvas::isRootCanvas() const
{
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const
{
    Canvas* root = const_cast<Canvas*>(this);
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) root = c;
    return root;
}

float Canvas::scaleFactor() const
{
    const Canvas* root = rootCanvas();
    if (auto* scaler = root->GetComponent<CanvasScaler>(); scaler && scaler->enabled())
        return scaler->ScaleFor(Screen::width(), Screen::height());
    return 1.0f;
}

static void collect(GameObject* object, bool layerRoot, std::vector<Graphic*>& out)
{
    if (!object->activeSelf()) return;
    if (!layerRoot) {
        if (auto* c = object->GetComponent<Canvas>()) {
            // A disabled canvas hides its subtree; one with its own order is drawn later.
            if (!c->enabled() || c->overrideSorting) return;
        }
    }
    for (Graphic* g : object->GetComponents<Graphic>())
        if (g->isActiveAndEnabled()) out.push_back(g);
    for (Transform* child : object->transform()->children()) collect(child->gameObject(), false, out);
}

std::vector<Graphic*> Canvas::GraphicsInDrawOrder()
{
    struct Layer {
        Canvas* canvas;
        size_t created;
    };
    std::vector<Layer> layers;
    const auto& objects = Engine::Get().world.objects();
    for (size_t i = 0; i < objects.size(); ++i) {
        GameObject* o = objects[i].get();
        if (o->isDestroyed() || !o->activeInHierarchy()) continue;
        auto* c = o->GetComponent<Canvas>();
        if (!c || !c->enabled() || !c->ownsLayer()) continue;
        // A nested layer disappears with any disabled canvas above it.
        bool hidden = false;
        for (Transform* t = o->transform()->parent(); t && !hidden; t = t->parent())
            if (auto* up = t->gameObject()->GetComponent<Canvas>(); up && !up->enabled()) hidden = true;
        if (!hidden) layers.push_back({c, i});
    }
    std::stable_sort(layers.begin(), layers.end(),
                     [](const Layer& a, const Layer& b) { return a.canvas->sortingOrder < b.canvas->sortingOrder; });
    std::vector<Graphic*> out;
    for (const Layer& l : layers) collect(l.canvas->gameObject(), true, out);
    return out;
}

void Canvas::Inspect(Inspector& in)
{
    in.Field("sortingOrder", sortingOrder);
    in.Field("overrideSorting", overrideSorting);
}

}  // namespace kv
