#pragma once
// Touches, the accelerometer and keys as the game reads them each frame. Devices and tests
// feed events through InputFeed; they take effect at the start of the next frame.
#include <array>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/math/Vector.h"
#include "engine/input/KeyCode.h"

namespace kv {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;  // pixels, origin bottom-left
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

// A game controller, read the way the game needs it: sticks and triggers in -1..1 and 0..1.
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
enum class GamepadButton { South, East, West, North, LeftShoulder, RightShoulder, Start, Back, Count };

class Input {
public:
    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    // Device acceleration in units of gravity, device axes.
    static Vector3 acceleration();
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Text typed this frame, for input fields.
    static const std::string& inputString();

    static bool gamepadConnected();
    static float GetGamepadAxis(GamepadAxis axis);
    static bool GetGamepadButton(GamepadButton button);
    static bool GetGamepadButtonDown(GamepadButton button);
};

class InputFeed {
public:
    static void TouchDown(int fingerId, Vector2 position);
    static void TouchMove(int fingerId, Vector2 position);
    static void TouchUp(int fingerId, Vector2 position);
    static void TouchCancel(int fingerId);
    static void SetAcceleration(Vector3 g);
    static void KeyDown(KeyCode key);
    static void KeyUp(KeyCode key);
    static void Text(const std::string& typed);
    static void SetGamepadConnected(bool connected);
    static void SetGamepadAxis(GamepadAxis axis, float value);
    static void SetGamepadButton(GamepadButton button, bool down);
};

struct InputState {
    struct TouchEvent {
        enum Kind { Down, Move, Up, Cancel } kind;
        int fingerId;
        Vector2 position;
    };
    struct KeyEvent {
        KeyCode key;
        bool down;
    };
    struct PadButtonEvent {
        GamepadButton button;
        bool down;
    };
    using Event = std::variant<TouchEvent, KeyEvent, Vector3, PadButtonEvent>;

    std::vector<Event> queued;
    std::string queuedText;
    std::vector<Touch> touches;
    Vector3 acceleration{0, 0, -1};  // flat on a table, screen up
    std::array<bool, static_cast<size_t>(KeyCode::Count)> held{}, pressed{}, released{};
    std::string typed;
    bool padConnected = false;
    std::array<float, static_cast<size_t>(GamepadAxis::Count)> padAxes{};
    std::array<bool, static_cast<size_t>(GamepadButton::Count)> padHeld{}, padPressed{};

    // Applies queued events; a finger or key that already changed this frame keeps its
    // later events for the next frame, so every phase is seen once.
    void beginFrame();
};

}  // namespace kv
