/*
 * Answers the static calls from the ApplicationState held by the current engine, so a fresh engine
 * starts again from the defaults. Quitting and moving to the back are only recorded here, as a
 * flag and a counter for other code to read. Setting the data folder also reloads the preferences.
 */
#include "engine/core/Application.h"

#include <ctime>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#ifndef KORVANE_ASSETS_DIR
#define KORVANE_ASSETS_DIR "assets"
#endif

namespace kv {

static ApplicationState& state() { return Engine::Get().app; }

int Application::targetFrameRate() { return state().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { state().targetFrameRate = fps; }
const std::string& Application::persistentDataPath() { return state().persistentDataPath; }

void Application::SetPersistentDataPath(std::string path)
{
    state().persistentDataPath = std::move(path);
    // Runs once the new path is stored, so a reload that asks for the folder gets the new one.
    Engine::Get().prefs.reload();
}

const std::string& Application::assetsPath()
{
    // An empty path, even one that was set, falls back to the folder fixed at build time.
    if (state().assetsPath.empty()) state().assetsPath = KORVANE_ASSETS_DIR;
    return state().assetsPath;
}

void Application::SetAssetsPath(std::string path) { state().assetsPath = std::move(path); }
RuntimePlatform Application::platform() { return state().platform; }
void Application::SetPlatform(RuntimePlatform platform) { state().platform = platform; }
bool Application::presentationOff() { return state().presentationOff; }
void Application::SetPresentationOff(bool off) { state().presentationOff = off; }
void Application::Quit() { state().quitRequested = true; }
bool Application::quitRequested() { return state().quitRequested; }
void Application::MoveTaskToBack() { ++state().movedToBack; }
int Application::timesMovedToBack() { return state().movedToBack; }

void Application::OpenURL(const std::string& url)
{
    // Recorded whether or not an opener is installed.
    state().openedUrls.push_back(url);
    if (state().urlOpener) state().urlOpener(url);
}

const std::vector<std::string>& Application::openedUrls() { return state().openedUrls; }
void Application::SetUrlOpener(std::function<void(const std::string&)> opener) { state().urlOpener = std::move(opener); }

LocalTime Application::localTime()
{
    if (state().fixedLocalTime) return *state().fixedLocalTime;
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // tm counts years from 1900 and months from 0, so 126 and 0 become 2026 and 1.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void Application::SetLocalTime(std::optional<LocalTime> fixed) { state().fixedLocalTime = fixed; }

}  // namespace kv
