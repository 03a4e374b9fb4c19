#pragma once
// Game controllers, and a tilt stand-in on keys for machines without an accelerometer.
#include <SDL.h>

#include <map>

namespace kv {

class SdlDevices {
public:
    explicit SdlDevices(bool hasAccelerometer) : emulateTilt_(!hasAccelerometer) {}
    ~SdlDevices();
    SdlDevices(const SdlDevices&) = delete;
    SdlDevices& operator=(const SdlDevices&) = delete;

    // Takes the events it understands; false for everything else.
    bool handle(const SDL_Event& e);

private:
    void open(int deviceIndex);
    void close(SDL_JoystickID id);
    void tilt(SDL_Keycode key, bool down);

    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    bool emulateTilt_;
    bool tiltLeft_ = false, tiltRight_ = false;
};

}  // namespace kv
