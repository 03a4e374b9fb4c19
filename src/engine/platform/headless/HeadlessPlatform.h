#pragma once
#include "engine/platform/Platform.h"
#include "engine/render/ScreenCapture.h"

namespace kv {

// No window and no sound: a virtual clock with a fixed frame time, as fast as the CPU allows.
class HeadlessPlatform : public Platform {
public:
    explicit HeadlessPlatform(float frameSeconds = 1.0f / 60.0f) : frameSeconds_(frameSeconds) {}
    bool pumpEvents() override { return true; }
    float nextFrameDelta() override { return frameSeconds_; }
    // No picture: screenshot requests are answered (and logged) as failed.
    void present() override { ScreenCapture::Fulfil(*this); }
    bool saveScreenshot(const std::string&) override { return false; }

private:
    float frameSeconds_;
};

}  // namespace kv
