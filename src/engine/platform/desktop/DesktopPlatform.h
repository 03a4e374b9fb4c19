#pragma once
// The window platform: an SDL2 window with a GL 3.3 core context, input from the mouse
// (as finger 0), touch screens and keys, frame pacing to Application's target frame rate,
// and the GL renderer. SDL stays out of this header.
#include <memory>
#include <string>

#include "engine/platform/Platform.h"

namespace kv {

struct DesktopOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;  // the desktop's own resolution
    std::string title = "Korvane";
    // 0 for none; below 0 picks: 4 on a GPU, none on a software rasteriser, where it would
    // cost more than half the frame.
    int msaaSamples = -1;
};

class DesktopPlatform : public Platform {
public:
    // Opens the window; null with `error` set when there is no display or no GL 3.3.
    static std::unique_ptr<DesktopPlatform> Create(const DesktopOptions& options, std::string& error);
    ~DesktopPlatform() override;

    bool pumpEvents() override;
    float nextFrameDelta() override;
    void present() override;
    bool saveScreenshot(const std::string& path) override;

    int drawableWidth() const;
    int drawableHeight() const;
    int msaaSamples() const;
    // Milliseconds spent in the last present: drawing, resolving and swapping.
    double lastPresentMs() const;
    // The 3D scene's resolution against the window's in the last frame.
    float lastRenderScale() const;
    // Draw calls and triangles of the last frame.
    int lastDrawCalls() const;
    int lastTriangles() const;

    struct Impl;

private:
    explicit DesktopPlatform(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace kv
