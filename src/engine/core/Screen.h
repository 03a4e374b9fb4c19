#pragma once

namespace kv {

// Size of the drawable area in pixels, set by the platform.
class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    static void SetSize(int width, int height);
};

struct ScreenState {
    int width = 1280, height = 720;
    float dpi = 160;
};

}  // namespace kv
