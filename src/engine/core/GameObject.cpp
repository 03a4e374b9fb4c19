/*
 * Creates, finds, activates and removes scene objects, passing each change on to the running
 * engine's world, which owns them. Whether an object is active depends on its parents too, so the
 * answer is cached with a stamp; activation and re-parenting raise the shared stamp, and the next
 * query works it out again. Name and tag searches walk the world's objects in order and skip
 * inactive ones.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace kv {

// Members are destroyed in reverse order of declaration, so without the explicit clear transform_
// would go before components_.
GameObject::~GameObject()
{
    // Components first: some let go of their transform as they go.
    components_.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent)
{
    return Engine::Get().world.create(std::move(name), parent);
}

void GameObject::Destroy(GameObject* object) { Engine::Get().world.markDestroyed(object); }
void GameObject::DestroyImmediate(GameObject* object) { Engine::Get().world.destroyNow(object); }

void GameObject::DontDestroyOnLoad(GameObject* object)
{
    // The flag is kept on the root, where keptAcrossLoads reads it, so a whole tree is kept or
    // dropped together.
    if (object) object->transform()->root()->gameObject()->dontDestroyOnLoad_ = true;
}

bool GameObject::keptAcrossLoads() const
{
    const Transform* t = &transform_;
    while (t->parent()) t = t->parent();
    return t->gameObject()->dontDestroyOnLoad_;
}

void GameObject::cacheActiveInHierarchy() const
{
    activeStamp_ = hierarchyStamp_;
    activeInHierarchy_ = !destroyed_;
    for (const Transform* t = &transform_; t && activeInHierarchy_; t = t->parent())
        if (!t->gameObject()->activeSelf_) activeInHierarchy_ = false;
}

void GameObject::SetActive(bool active)
{
    if (active == activeSelf_) return;
    // Read before the flag changes: the world needs the earlier state to tell whether this call
    // made a difference under the parents.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    hierarchyChanged();
    Engine::Get().world.activeChanged(this, was);
}

void GameObject::onParentChanged()
{
    // Under an inactive parent the object no longer runs, and the reverse.
    hierarchyChanged();
    Engine::Get().world.changed();
}

GameObject* GameObject::Find(std::string_view name)
{
    size_t slash = name.find('/');
    std::string_view head = name.substr(0, slash);
    // For "Arm/Hand" the head is "Arm": an active root of that name is searched for "Hand", and if
    // that fails the next root called "Arm" is tried.
    for (auto& o : Engine::Get().world.objects()) {
        if (o->name != head || !o->activeInHierarchy()) continue;
        if (slash == std::string_view::npos) return o.get();
        if (o->transform()->parent()) continue;
        Transform* t = o->transform()->Find(name.substr(slash + 1));
        if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag)
{
    for (auto& o : Engine::Get().world.objects())
        if (o->tag == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag)
{
    std::vector<GameObject*> out;
    for (auto& o : Engine::Get().world.objects())
        if (o->tag == tag && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

Component* GameObject::GetComponentByName(std::string_view typeName) const
{
    // A removed component stays in the list until its object goes, hence the destroyed_ test.
    for (auto& c : components_)
        if (c->TypeName() == typeName && !c->destroyed_) return c.get();
    return nullptr;
}

void GameObject::attach(std::unique_ptr<Component> component)
{
    Component* raw = component.get();
    // Set before the world hears of the component, because transform() and name() follow this
    // pointer unchecked.
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    Engine::Get().world.componentAttached(raw);
}

void GameObject::RemoveComponent(Component* component)
{
    if (!component || component->destroyed_) return;
    Engine::Get().world.componentRemoved(component);
    // The component stays allocated until the object goes: pointers to it held in this frame stay valid.
}

}  // namespace kv
