/*
 * Turns the frame's touches into pointer calls on widgets. Update passes each touch to began,
 * moved or ended, which keep one Pointer per finger in pointers_ from touch down to lift. The
 * object found at touch down stays the target for drags, release and click, unless an open
 * dropdown takes the touch. Hit tests go through Canvas::GraphicsInDrawOrder from the front.
 * Handlers may destroy objects, so kept pointers are looked up in the world before they are used.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"

namespace kv {

namespace {
// Looked up once a frame: a search of the whole scene for every widget event is too dear.
struct Current_event_system : EngineModule {
    long frame = -1;
    EventSystem* system = nullptr;
};
}  // namespace

EventSystem* EventSystem::current()
{
    auto& cached = Engine::Get().module<Current_event_system>();
    // A system switched off during the frame fails this test, and a new search picks another.
    if (cached.frame == Time::frameCount() && cached.system && cached.system->isActiveAndEnabled()) return cached.system;
    cached.frame = Time::frameCount();
    cached.system = nullptr;
    for (EventSystem* e : FindObjectsOfType<EventSystem>())
        if (e->enabled()) return cached.system = e;
    return nullptr;
}

std::vector<Graphic*> EventSystem::RaycastAll(Vector2 p)
{
    std::vector<Graphic*> hits;
    const std::vector<Graphic*>& order = Canvas::GraphicsInDrawOrder();
    // The draw order runs back to front, so going backwards puts the topmost hit first.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if ((*it)->Raycast(p)) hits.push_back(*it);
    return hits;
}

// Leaves out disabled handlers, so an object with no others counts as having none and the search
// goes on to its parent.
static std::vector<PointerHandler*> handlersOf(GameObject* object)
{
    std::vector<PointerHandler*> out;
    for (PointerHandler* h : object->GetComponents<PointerHandler>())
        if (h->isActiveAndEnabled()) out.push_back(h);
    return out;
}

GameObject* EventSystem::HandlerObjectAt(Vector2 p)
{
    std::vector<Graphic*> hits = RaycastAll(p);
    if (hits.empty()) return nullptr;
    // Only the topmost graphic is followed, up through its parents: a label inside a button finds
    // the button. A graphic with no handler above it blocks whatever lies behind it.
    for (Transform* t = hits.front()->transform(); t; t = t->parent())
        if (!handlersOf(t->gameObject()).empty()) return t->gameObject();
    return nullptr;
}

std::optional<Vector2> EventSystem::ScreenCenterOf(std::string_view name)
{
    GameObject* o = GameObject::Find(name);
    if (!o) return std::nullopt;
    auto* r = o->GetComponent<RectTransform>();
    if (!r) return std::nullopt;
    return r->WorldRect().center();
}

// Any graphic under the finger counts, with or without a handler; a finger not among the current
// touches gives false.
bool EventSystem::IsPointerOverWidget(int fingerId)
{
    for (const Touch& t : Input::touches())
        if (t.fingerId == fingerId) return !RaycastAll(t.position).empty();
    return false;
}

GameObject* EventSystem::pressedObject(int fingerId) const
{
    for (const Pointer& p : pointers_)
        if (p.id == fingerId) return p.press;
    return nullptr;
}

EventSystem::Pointer* EventSystem::find(int fingerId)
{
    for (Pointer& p : pointers_)
        if (p.id == fingerId) return &p;
    return nullptr;
}

// Objects and components can be destroyed while a finger rests on them; only what is
// still in the world and active is touched.
static bool alive(const GameObject* object)
{
    if (!object) return false;
    // The pointer may refer to an object that is gone, so it is only compared until a match proves
    // that the object exists.
    for (auto& o : Engine::Get().world.objects())
        if (o.get() == object) return !o->isDestroyed() && o->activeInHierarchy();
    return false;
}

static bool aliveComponent(const Component* c)
{
    if (!c) return false;
    // As in alive, the component is not read before it is found among those in the world.
    for (auto& o : Engine::Get().world.objects())
        for (auto& own : o->components())
            if (own.get() == c) return !o->isDestroyed() && c->isActiveAndEnabled();
    return false;
}

void EventSystem::Update()
{
    // With several systems in the scene, only the current one acts, or each touch would be
    // delivered more than once.
    if (current() != this) return;
    // Copy: a handler may change the scene, and with it the touches of later frames only.
    std::vector<Touch> touches = Input::touches();
    for (const Touch& t : touches) {
        Pointer* p = find(t.fingerId);
        switch (t.phase) {
            case TouchPhase::Began:
                if (p) ended(t, *p, true);  // a finger reused before we saw it lift
                began(t);
                break;
            case TouchPhase::Moved:
                if (p) moved(t, *p);
                break;
            case TouchPhase::Stationary: break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (p) ended(t, *p, t.phase == TouchPhase::Canceled);
                break;
        }
    }
    // Fingers gone without an end phase (the system dropped them) free their widgets.
    std::erase_if(pointers_, [&](const Pointer& p) {
        return std::none_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == p.id; });
    });
}

void EventSystem::began(const Touch& t)
{
    Pointer p{t.fingerId, nullptr, nullptr, t.position, t.position};

    // An open dropdown list covers everything else.
    for (Dropdown* d : FindObjectsOfType<Dropdown>()) {
        if (!d->expanded() || !d->isActiveAndEnabled()) continue;
        PointerEventData e{t.fingerId, t.position, {}, t.position, d->gameObject(), d->gameObject()};
        d->ListPointerDown(e);
        // A touch outside has just closed the list, so the finger is kept with neither list nor
        // press: it does not reach the widget underneath, even when it lifts.
        if (d->expanded()) p.list = d;
        pointers_.push_back(p);
        return;
    }

    // Found before the loop below, which must know whether the touch landed on the field being
    // edited.
    p.press = HandlerObjectAt(t.position);
    // A touch anywhere but on the field being edited ends the edit.
    for (InputField* f : FindObjectsOfType<InputField>())
        if (f->isFocused() && f->gameObject() != p.press) f->DeactivateInputField();

    // Stored before the handlers run, so that pressedObject already answers for this finger inside
    // OnPointerDown.
    pointers_.push_back(p);
    if (!p.press) return;
    PointerEventData e{t.fingerId, t.position, {}, t.position, p.press, p.press};
    // Each handler is checked just before its call, as the one before may have removed it.
    for (PointerHandler* h : handlersOf(p.press))
        if (aliveComponent(h)) h->OnPointerDown(e);
}

void EventSystem::moved(const Touch& t, Pointer& p)
{
    Vector2 delta = t.position - p.lastPosition;
    // Updated even when the pressed object is gone, so each delta covers one move only.
    p.lastPosition = t.position;
    if (!alive(p.press)) return;
    // Drags go to the object first pressed, wherever the finger is now; the object under it is
    // only passed along.
    PointerEventData e{t.fingerId, t.position, delta, p.pressPosition, p.press, HandlerObjectAt(t.position)};
    for (PointerHandler* h : handlersOf(p.press))
        if (aliveComponent(h)) h->OnDrag(e);
}

void EventSystem::ended(const Touch& t, Pointer& pointer, bool canceled)
{
    // The argument refers into pointers_, so it is copied before the erase makes it invalid.
    // Erasing first also means the finger is already free when the handlers run.
    Pointer p = pointer;
    std::erase_if(pointers_, [&](const Pointer& q) { return q.id == p.id; });
    Vector2 delta = t.position - p.lastPosition;
    if (p.list) {
        if (aliveComponent(p.list)) {
            PointerEventData e{t.fingerId, t.position, delta, p.pressPosition, p.list->gameObject(), nullptr};
            p.list->ListPointerUp(e, canceled);
        }
        return;
    }
    if (!alive(p.press)) return;
    // Taken before the up handlers run, so a widget that moves or hides another on release does
    // not change what was under the finger.
    GameObject* over = HandlerObjectAt(t.position);
    PointerEventData e{t.fingerId, t.position, delta, p.pressPosition, p.press, over};
    // Snapshot: the up handler may add or remove components.
    std::vector<PointerHandler*> handlers = handlersOf(p.press);
    for (PointerHandler* h : handlers)
        if (aliveComponent(h)) h->OnPointerUp(e);
    // A canceled touch or one lifted elsewhere gets the up call but no click; the pressed object
    // is checked again because an up handler may have destroyed or deactivated it.
    if (canceled || over != p.press || !alive(p.press)) return;
    for (PointerHandler* h : handlers)
        if (aliveComponent(h)) h->OnPointerClick(e);
}

}  // namespace kv
