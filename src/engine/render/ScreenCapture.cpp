/*
 * Queues screenshot paths in the engine's RenderState until the platform calls Fulfil, which tries
 * each path once and logs those that fail.
 */
#include "engine/render/ScreenCapture.h"

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderState.h"

namespace kv {

void ScreenCapture::CaptureScreenshot(const std::string& path) { RenderState::Get().pendingCaptures.push_back(path); }

const std::vector<std::string>& ScreenCapture::pending() { return RenderState::Get().pendingCaptures; }

void ScreenCapture::Fulfil(Platform& platform)
{
    // Taking the whole queue first leaves it empty, so a failed path is not tried again.
    std::vector<std::string> paths;
    paths.swap(RenderState::Get().pendingCaptures);
    for (const std::string& p : paths)
        if (!platform.saveScreenshot(p)) Log::Write("Screenshot not written (no picture on this platform): " + p);
}

}  // namespace kv
