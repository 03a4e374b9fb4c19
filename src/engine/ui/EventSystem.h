#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/math/Vector.h"

namespace kv {

class Dropdown;
class Graphic;
struct Touch;

// Turns the touches of each frame into widget events. Every finger is followed on its own,
// so one thumb can hold a slider while the other works another. A finger going down picks the
// top-most raycast-target graphic under it and the nearest handler at or above it; that
// object then gets the finger's drags and its release, and a click when the finger lifts
// over it again. One EventSystem works at a time: the first active one.
class EventSystem : public Component {
    KV_COMPONENT(EventSystem)
public:
    static EventSystem* current();

    void Update() override;
    void OnDisable() override { pointers_.clear(); }

    // The object holding a finger's events, or null.
    GameObject* pressedObject(int fingerId) const;

    // Graphics hit at a screen point, top-most first.
    static std::vector<Graphic*> RaycastAll(Vector2 screenPoint);
    // The object that a finger going down here would press: null over nothing, and also
    // when the top-most graphic hit has no handler (a panel background blocks the touch).
    static GameObject* HandlerObjectAt(Vector2 screenPoint);
    // Centre of the screen rectangle of a named active widget, for scripts that tap it.
    static std::optional<Vector2> ScreenCenterOf(std::string_view objectName);
    // Whether a finger now touching the screen is over any widget, so world controls can
    // ignore a touch meant for the UI.
    static bool IsPointerOverWidget(int fingerId);

private:
    struct Pointer {
        int id;
        GameObject* press = nullptr;  // may be gone by now: checked before each use
        Dropdown* list = nullptr;     // an open dropdown list took this finger
        Vector2 pressPosition;
        Vector2 lastPosition;
    };
    Pointer* find(int fingerId);
    void began(const Touch& t);
    void moved(const Touch& t, Pointer& p);
    void ended(const Touch& t, Pointer& p, bool canceled);

    std::vector<Pointer> pointers_;
};

}  // namespace kv
