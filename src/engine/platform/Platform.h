#pragma once
// What the frame loop needs from the machine it runs on: events in, time between frames,
// the picture out. `headless` runs on a virtual clock; `desktop` opens a window.
#include <string>

namespace kv {

class Platform {
public:
    virtual ~Platform() = default;
    // Feeds device events to InputFeed; false once the user asked to close the game.
    virtual bool pumpEvents() = 0;
    // Waits as the target frame rate asks and returns the real seconds since the last frame.
    virtual float nextFrameDelta() = 0;
    // Draws the frame that Engine::Tick has just finished.
    virtual void present() = 0;
    // Writes the last presented frame as PNG; false where there is no picture.
    virtual bool saveScreenshot(const std::string& path) = 0;
};

}  // namespace kv
