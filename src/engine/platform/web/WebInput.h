#pragma once
// The page's input as the game's: touches on the canvas as fingers, the mouse as finger 0,
// keys and typed text, and devicemotion as the accelerometer.
#include <string>

#include "engine/core/math/Vector.h"
#include "engine/input/FingerSlots.h"

namespace kv {

class WebInput {
public:
    // Listens on `canvas` (a CSS selector) and the window.
    explicit WebInput(std::string canvas);
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // CSS pixels of the canvas per drawable pixel, set whenever the canvas is resized.
    void setScale(double cssWidth, double cssHeight, int width, int height);
    // Page coordinates (CSS pixels from the top-left) to drawable pixels from the bottom-left.
    Vector2 toScreen(double clientX, double clientY) const;

    FingerSlots fingers;
    bool mouseDown = false;

private:
    std::string canvas_;
    double scaleX_ = 1, scaleY_ = 1;
    int height_ = 0;
};

}  // namespace kv
