#pragma once
// The browser platform: a WebGL2 context on the page's canvas drawn by the GL renderer, the
// canvas kept at the size of the page times the device pixel ratio, and the page's touches,
// mouse, keys and motion sensor as input. The browser drives frames: its animation-frame
// callback asks frameDue and then steps the game once.
#include <memory>
#include <string>

#include "engine/platform/Platform.h"

namespace kv {

class WebPlatform : public Platform {
public:
    // Null with `error` set when the browser offers no WebGL2.
    static std::unique_ptr<WebPlatform> Create(const std::string& canvas, std::string& error);
    ~WebPlatform() override;

    // Input arrives through the page's event callbacks between frames; this only follows
    // the canvas's size. Never asks to close: a page is closed by the browser.
    bool pumpEvents() override;
    float nextFrameDelta() override;
    void present() override;
    // The page's own screenshot (the browser's) is the way to a picture here.
    bool saveScreenshot(const std::string& path) override;

    // False while a lower target frame rate than the display's wants this animation frame skipped.
    bool frameDue() const;
    // Frames drawn per second over the last whole second.
    double framesPerSecond() const;

    struct Impl;

private:
    explicit WebPlatform(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace kv
