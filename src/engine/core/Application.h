#pragma once
// The running app: frame-rate target, data folder, quitting, web addresses, device clock.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kv {

enum class RuntimePlatform { Desktop, Android, Web };

struct LocalTime {
    int year = 2026, month = 1, day = 1, hour = 12, minute = 0, second = 0;
};

class Application {
public:
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static const std::string& persistentDataPath();
    static void SetPersistentDataPath(std::string path);
    static const std::string& assetsPath();
    static void SetAssetsPath(std::string path);
    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform platform);

    // Off where no one sees or hears the frames (headless): work that only changes the
    // picture or the sound may then be left out.
    static bool presentationOff();
    static void SetPresentationOff(bool off);

    static void Quit();
    static bool quitRequested();
    // Android: send the app's task to the background instead of closing it.
    static void MoveTaskToBack();
    static int timesMovedToBack();

    static void OpenURL(const std::string& url);
    static const std::vector<std::string>& openedUrls();
    static void SetUrlOpener(std::function<void(const std::string&)> opener);

    static LocalTime localTime();
    // Tests and scripts fix the device clock; nothing restores the real one.
    static void SetLocalTime(std::optional<LocalTime> fixed);
};

struct ApplicationState {
    int targetFrameRate = -1;
    std::string persistentDataPath = ".";
    std::string assetsPath;
    RuntimePlatform platform = RuntimePlatform::Desktop;
    bool presentationOff = false;
    bool quitRequested = false;
    int movedToBack = 0;
    std::vector<std::string> openedUrls;
    std::function<void(const std::string&)> urlOpener;
    std::optional<LocalTime> fixedLocalTime;
};

}  // namespace kv
