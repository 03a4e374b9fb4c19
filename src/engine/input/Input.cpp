/*
 * Turns device events into the per-frame state that the game polls. InputFeed appends touches,
 * keys, pad buttons and acceleration to a queue in arrival order, while pad axes and the connected
 * flag are written straight through. InputState::beginFrame has to run once per frame: it ages the
 * previous frame's state, applies the queue and holds back what must wait. The Input getters then
 * only read the result, all of it living in the one InputState inside Engine.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace kv {

static InputState& state() { return Engine::Get().input; }

int Input::touchCount() { return static_cast<int>(state().touches.size()); }
// An index out of range throws std::out_of_range; a negative one becomes a huge size_t and is
// caught too.
Touch Input::GetTouch(int index) { return state().touches.at(static_cast<size_t>(index)); }
// Refers to the live list, which beginFrame edits, so don't hold iterators or elements across
// frames.
const std::vector<Touch>& Input::touches() { return state().touches; }
Vector3 Input::acceleration() { return state().acceleration; }
bool Input::GetKey(KeyCode key) { return state().held[static_cast<size_t>(key)]; }
bool Input::GetKeyDown(KeyCode key) { return state().pressed[static_cast<size_t>(key)]; }
bool Input::GetKeyUp(KeyCode key) { return state().released[static_cast<size_t>(key)]; }
const std::string& Input::inputString() { return state().typed; }

bool Input::gamepadConnected() { return state().padConnected; }
float Input::GetGamepadAxis(GamepadAxis axis) { return state().padAxes[static_cast<size_t>(axis)]; }
bool Input::GetGamepadButton(GamepadButton button) { return state().padHeld[static_cast<size_t>(button)]; }
bool Input::GetGamepadButtonDown(GamepadButton button) { return state().padPressed[static_cast<size_t>(button)]; }

// Axes follow the latest reading at once; buttons queue like keys, so a tap is never lost.
void InputFeed::SetGamepadConnected(bool connected)
{
    state().padConnected = connected;
    // Axes change only when a reading arrives, so a stick held over at disconnection would
    // otherwise keep its last value.
    if (!connected) state().padAxes.fill(0);
}
void InputFeed::SetGamepadAxis(GamepadAxis axis, float value) { state().padAxes[static_cast<size_t>(axis)] = value; }
void InputFeed::SetGamepadButton(GamepadButton button, bool down)
{
    state().queued.push_back(InputState::PadButtonEvent{button, down});
}

void InputFeed::TouchDown(int id, Vector2 p) { state().queued.push_back(InputState::TouchEvent{InputState::TouchEvent::Down, id, p}); }
void InputFeed::TouchMove(int id, Vector2 p) { state().queued.push_back(InputState::TouchEvent{InputState::TouchEvent::Move, id, p}); }
void InputFeed::TouchUp(int id, Vector2 p) { state().queued.push_back(InputState::TouchEvent{InputState::TouchEvent::Up, id, p}); }
void InputFeed::TouchCancel(int id) { state().queued.push_back(InputState::TouchEvent{InputState::TouchEvent::Cancel, id, {}}); }
void InputFeed::SetAcceleration(Vector3 g) { state().queued.push_back(g); }
void InputFeed::KeyDown(KeyCode key) { state().queued.push_back(InputState::KeyEvent{key, true}); }
void InputFeed::KeyUp(KeyCode key) { state().queued.push_back(InputState::KeyEvent{key, false}); }
void InputFeed::Text(const std::string& typed) { state().queuedText += typed; }

void InputState::beginFrame()
{
    // Finished touches stay listed for the one frame in which they ended. They go before the queue
    // is read, so that a new Down can reuse the finger id.
    std::erase_if(touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    pressed.fill(false);
    padPressed.fill(false);
    released.fill(false);
    typed.clear();

    std::vector<int> changedFingers;
    std::vector<KeyCode> changedKeys;
    std::vector<Event> later;
    for (Event& e : queued) {
        if (auto* te = std::get_if<TouchEvent>(&e)) {
            auto it = std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == te->fingerId; });
            bool changed = std::count(changedFingers.begin(), changedFingers.end(), te->fingerId) > 0;
            if (te->kind == TouchEvent::Move) {
                if (it == touches.end()) continue;
                // The finger has ended this frame, so the move belongs to a later touch with the
                // same id. After Up, Down, Move, both the Down and the Move wait, in that order.
                if (it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled) {
                    later.push_back(e);
                    continue;
                }
                // Several moves in a frame add up: 10 to 12 to 15 gives a delta of 5.
                it->deltaPosition = it->deltaPosition + (te->position - it->position);
                it->position = te->position;
                // A touch that began this frame stays Began even if it also moved.
                if (it->phase == TouchPhase::Stationary) it->phase = TouchPhase::Moved;
                continue;
            }
            // A quick tap shows Began in this frame and Ended in the next, instead of vanishing
            // between two frames.
            if (changed) {
                later.push_back(e);
                continue;
            }
            if (te->kind == TouchEvent::Down) {
                if (it != touches.end()) continue;  // already down
                touches.push_back({te->fingerId, te->position, {}, TouchPhase::Began});
            } else {
                if (it == touches.end()) continue;
                if (te->kind == TouchEvent::Up) {
                    // Lifting also counts as movement, so the last stretch is not lost. Cancel
                    // carries no position and keeps the previous one.
                    it->deltaPosition = it->deltaPosition + (te->position - it->position);
                    it->position = te->position;
                }
                it->phase = te->kind == TouchEvent::Up ? TouchPhase::Ended : TouchPhase::Canceled;
            }
            changedFingers.push_back(te->fingerId);
        } else if (auto* ke = std::get_if<KeyEvent>(&e)) {
            // Down and up within one frame are split: pressed now, released next frame.
            if (std::count(changedKeys.begin(), changedKeys.end(), ke->key) > 0) {
                later.push_back(e);
                continue;
            }
            size_t k = static_cast<size_t>(ke->key);
            // Repeated downs of a held key are dropped before the key is marked as changed, so
            // they neither set pressed again nor delay a following release.
            if (held[k] == ke->down) continue;
            held[k] = ke->down;
            (ke->down ? pressed : released)[k] = true;
            changedKeys.push_back(ke->key);
        } else if (auto* g = std::get_if<Vector3>(&e)) {
            acceleration = *g;
        } else if (auto* b = std::get_if<PadButtonEvent>(&e)) {
            size_t i = static_cast<size_t>(b->button);
            // Buttons are not held back: a down and up in one frame leave padPressed true and
            // padHeld false, so the press is still seen.
            if (b->down && !padHeld[i]) padPressed[i] = true;
            padHeld[i] = b->down;
        }
    }
    // Held-back events stay in order and come ahead of whatever is fed before the next frame.
    queued = std::move(later);
    // typed was cleared above, so the swap also leaves queuedText empty for new input.
    typed.swap(queuedText);
}

}  // namespace kv
