#pragma once
// Screenshots requested by game code. The window platform writes them after the frame is
// presented; a platform without a picture logs that it could not.
#include <string>
#include <vector>

namespace kv {

class Platform;

class ScreenCapture {
public:
    // Writes the next presented frame as a PNG at `path`.
    static void CaptureScreenshot(const std::string& path);
    static const std::vector<std::string>& pending();
    // Called by the platform after presenting: saves each request and clears the queue.
    static void Fulfil(Platform& platform);
};

}  // namespace kv
