/*
 * Turns browser events into the engine's input. The constructor registers callbacks on the canvas
 * and the window, and each one gets back to its WebInput, where it needs one, through the
 * user-data pointer. Touch and mouse positions go through toScreen, which relies on the scale from
 * the latest setScale call, and are then handed to InputFeed under a finger number. The open
 * fingers and the mouseDown flag are the state kept between events, so every press needs its
 * matching end. Keys, motion and page visibility keep no state here.
 */
#include "engine/platform/web/WebInput.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "engine/core/Engine.h"
#include "engine/input/DeviceMotion.h"
#include "engine/input/Input.h"
#include "engine/platform/web/WebKeys.h"

namespace kv {

namespace {

// How far the screen is turned from portrait, counter-clockwise; 0 where the browser cannot say.
EM_JS(int, Screen_angle, (), {
    if (screen.orientation && typeof screen.orientation.angle === "number") return screen.orientation.angle;
    return typeof window.orientation === "number" ? window.orientation : 0;
});

// Feeds one browser touch event to the game. The event lists all the touches it knows of, so those
// without isChanged are skipped, or a still finger would be reported again whenever another one
// moves.
EM_BOOL On_touch(int type, const EmscriptenTouchEvent* e, void* data)
{
    auto& input = *static_cast<WebInput*>(data);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        int finger = input.fingers.slotOf(t.identifier, input.mouseDown);
        Vector2 at = input.toScreen(static_cast<double>(t.clientX), static_cast<double>(t.clientY));
        switch (type) {
        case EMSCRIPTEN_EVENT_TOUCHSTART: InputFeed::TouchDown(finger, at); break;
        case EMSCRIPTEN_EVENT_TOUCHMOVE: InputFeed::TouchMove(finger, at); break;
        case EMSCRIPTEN_EVENT_TOUCHEND:
            InputFeed::TouchUp(finger, at);
            // The slot goes back only after the feed has had its last report for that finger, and
            // the cancel branch keeps the same order.
            input.fingers.release(t.identifier);
            break;
        default:
            InputFeed::TouchCancel(finger);
            input.fingers.release(t.identifier);
            break;
        }
    }
    return EM_TRUE;  // no scrolling, zooming or mouse events made up from the touch
}

// Reports the left button as finger 0. Moves count only while mouseDown is set, so plain hovering
// sends nothing, and a release whose press did not start on the canvas is ignored.
EM_BOOL On_mouse(int type, const EmscriptenMouseEvent* e, void* data)
{
    auto& input = *static_cast<WebInput*>(data);
    Vector2 at = input.toScreen(static_cast<double>(e->clientX), static_cast<double>(e->clientY));
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && e->button == 0 && !input.mouseDown) {
        input.mouseDown = true;
        InputFeed::TouchDown(0, at);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE && input.mouseDown) {
        InputFeed::TouchMove(0, at);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEUP && e->button == 0 && input.mouseDown) {
        input.mouseDown = false;
        InputFeed::TouchUp(0, at);
    }
    return EM_FALSE;
}

// Sends a key press twice over: as a KeyCode for game controls and as text for typing. Auto-repeat
// is dropped for the KeyCode but not for the text, so holding a letter down keeps typing it.
EM_BOOL On_key(int type, const EmscriptenKeyboardEvent* e, void*)
{
    // Browser shortcuts (reload, tabs, developer tools) stay the browser's.
    if (e->ctrlKey || e->metaKey || e->altKey) return EM_FALSE;
    KeyCode key = KeyFromWebCode(e->code);
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
        if (key != KeyCode::None && !e->repeat) InputFeed::KeyDown(key);
        // A printable key's name is the character it types.
        const unsigned char first = static_cast<unsigned char>(e->key[0]);
        // Named keys are ASCII words of several letters, so "a" passes and "Enter" does not. A
        // first byte of 0x80 or more starts a multi-byte UTF-8 character such as "é", which passes
        // whatever its length.
        bool printable = first != 0 && (first >= 0x80 ? true : (e->key[1] == 0 && first >= 0x20));
        if (printable) InputFeed::Text(e->key);
    } else if (key != KeyCode::None) {
        InputFeed::KeyUp(key);
    }
    // EM_TRUE cancels the browser's own action for keys the game maps, such as scrolling on Space
    // or the arrows; other keys keep theirs.
    return key != KeyCode::None ? EM_TRUE : EM_FALSE;
}

EM_BOOL On_motion(int, const EmscriptenDeviceMotionEvent* e, void*)
{
    // Not every device reports acceleration with gravity included; without the flag the fields
    // hold no reading to use.
    if (!(e->supportedFields & EMSCRIPTEN_DEVICE_MOTION_EVENT_SUPPORTS_ACCELERATION_INCLUDING_GRAVITY)) return EM_FALSE;
    Vector3 sensor{static_cast<float>(e->accelerationIncludingGravityX), static_cast<float>(e->accelerationIncludingGravityY),
                   static_cast<float>(e->accelerationIncludingGravityZ)};
    InputFeed::SetAcceleration(AccelerationFromDeviceMotion(sensor, Screen_angle()));
    return EM_FALSE;
}

EM_BOOL On_visibility(int, const EmscriptenVisibilityChangeEvent* e, void*)
{
    Engine::Get().NotifyApplicationPause(e->hidden != 0);
    return EM_FALSE;
}

}  // namespace

// Every callback that touches this object gets its address as user data, so the object must stay
// where it is while registered.
WebInput::WebInput(std::string canvas) : canvas_(std::move(canvas))
{
    const char* c = canvas_.c_str();
    emscripten_set_touchstart_callback(c, this, EM_TRUE, On_touch);
    emscripten_set_touchmove_callback(c, this, EM_TRUE, On_touch);
    emscripten_set_touchend_callback(c, this, EM_TRUE, On_touch);
    emscripten_set_touchcancel_callback(c, this, EM_TRUE, On_touch);
    // A drag that leaves the canvas still ends where the button is let go.
    emscripten_set_mousedown_callback(c, this, EM_TRUE, On_mouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, On_mouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, On_mouse);
    // Keys are heard on the window, so the canvas does not need the keyboard focus.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, On_key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, On_key);
    emscripten_set_devicemotion_callback(this, EM_TRUE, On_motion);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, On_visibility);
}

// Registering a null callback removes the handler. Each registration made in the constructor needs
// its counterpart here, or the browser would go on calling with a pointer to a destroyed object.
WebInput::~WebInput()
{
    const char* c = canvas_.c_str();
    emscripten_set_touchstart_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchmove_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchend_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchcancel_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousedown_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_devicemotion_callback(nullptr, EM_TRUE, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, nullptr);
}

// Stores drawable pixels per CSS pixel. A canvas without a size yet gets a factor of 1, which
// avoids dividing by zero.
void WebInput::setScale(double cssWidth, double cssHeight, int width, int height)
{
    scaleX_ = cssWidth > 0 ? width / cssWidth : 1;
    scaleY_ = cssHeight > 0 ? height / cssHeight : 1;
    height_ = height;
}

// Scales and turns y over. With a canvas of 400x300 CSS pixels drawn at 800x600, the point (100,
// 50) becomes (200, 600 - 100) = (200, 500).
Vector2 WebInput::toScreen(double clientX, double clientY) const
{
    return {static_cast<float>(clientX * scaleX_), static_cast<float>(height_ - clientY * scaleY_)};
}

}  // namespace kv
