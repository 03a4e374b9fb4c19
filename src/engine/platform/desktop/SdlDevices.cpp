/*
 * Turns SDL controller events, and on request two keys, into calls on InputFeed. handle() is the
 * way in: it sends arrivals and removals to open() and close(), which keep the map of open
 * controllers, and passes axis and button changes on once they are translated to engine names. The
 * feed is given no controller id, so several controllers act as one.
 */
#include "engine/platform/desktop/SdlDevices.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace kv {

namespace {

// The phone turned this far sideways (in gravities) while a tilt key is held.
constexpr float kKeyTilt = 0.25f;

// False leaves out unwritten, so the caller may read it only after true.
bool Axis_of(Uint8 sdl, GamepadAxis& out)
{
    switch (sdl) {
        case SDL_CONTROLLER_AXIS_LEFTX: out = GamepadAxis::LeftX; return true;
        case SDL_CONTROLLER_AXIS_LEFTY: out = GamepadAxis::LeftY; return true;
        case SDL_CONTROLLER_AXIS_RIGHTX: out = GamepadAxis::RightX; return true;
        case SDL_CONTROLLER_AXIS_RIGHTY: out = GamepadAxis::RightY; return true;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: out = GamepadAxis::LeftTrigger; return true;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: out = GamepadAxis::RightTrigger; return true;
        default: return false;
    }
}

// Face buttons are named by position, so SDL's A becomes South. Buttons without a case, such as
// the D-pad, give false and are dropped by handle().
bool Button_of(Uint8 sdl, GamepadButton& out)
{
    switch (sdl) {
        case SDL_CONTROLLER_BUTTON_A: out = GamepadButton::South; return true;
        case SDL_CONTROLLER_BUTTON_B: out = GamepadButton::East; return true;
        case SDL_CONTROLLER_BUTTON_X: out = GamepadButton::West; return true;
        case SDL_CONTROLLER_BUTTON_Y: out = GamepadButton::North; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = GamepadButton::LeftShoulder; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = GamepadButton::RightShoulder; return true;
        case SDL_CONTROLLER_BUTTON_START: out = GamepadButton::Start; return true;
        case SDL_CONTROLLER_BUTTON_BACK: out = GamepadButton::Back; return true;
        default: return false;
    }
}

}  // namespace

SdlDevices::~SdlDevices()
{
    for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
}

void SdlDevices::open(int deviceIndex)
{
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    // Keyed by instance id, because the removal event carries that id and not the device index the
    // added event came with.
    controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
    InputFeed::SetGamepadConnected(true);
    Log::Write(std::string("Game controller: ") + SDL_GameControllerName(c));
}

void SdlDevices::close(SDL_JoystickID id)
{
    auto it = controllers_.find(id);
    if (it == controllers_.end()) return;
    SDL_GameControllerClose(it->second);
    controllers_.erase(it);
    // Still connected while another controller remains in the map.
    InputFeed::SetGamepadConnected(!controllers_.empty());
}

void SdlDevices::tilt(SDL_Keycode key, bool down)
{
    if (key == SDLK_z) tiltLeft_ = down;
    if (key == SDLK_x) tiltRight_ = down;
    // Both keys held cancel out: 0.25 - 0.25 = 0. Z alone gives -0.25.
    float x = (tiltRight_ ? kKeyTilt : 0.0f) - (tiltLeft_ ? kKeyTilt : 0.0f);
    InputFeed::SetAcceleration({x, 0, -1});
}

bool SdlDevices::handle(const SDL_Event& e)
{
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: open(e.cdevice.which); return true;
        case SDL_CONTROLLERDEVICEREMOVED: close(e.cdevice.which); return true;
        case SDL_CONTROLLERAXISMOTION: {
            GamepadAxis axis;
            if (Axis_of(e.caxis.axis, axis)) {
                // Sticks rest near zero: a small dead zone keeps a worn stick from steering.
                float v = static_cast<float>(e.caxis.value) / 32767.0f;
                // Nothing is rescaled past the zone: a raw 2621 becomes 0, while 2622 passes as
                // about 0.08. Triggers go through the same test.
                if (v > -0.08f && v < 0.08f) v = 0;
                // SDL's lowest value, -32768, divides to just under -1.
                InputFeed::SetGamepadAxis(axis, v < -1 ? -1 : v);
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            GamepadButton button;
            if (Button_of(e.cbutton.button, button)) InputFeed::SetGamepadButton(button, e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Key repeats would only send the same tilt again.
            if (emulateTilt_ && !e.key.repeat && (e.key.keysym.sym == SDLK_z || e.key.keysym.sym == SDLK_x))
                tilt(e.key.keysym.sym, e.type == SDL_KEYDOWN);
            return false;  // the key still reaches the game as a key
        default: return false;
    }
}

}  // namespace kv
