/*
 * Answers questions about time and screen size from the engine's state; nothing here advances the
 * clocks. During a fixed step, time and deltaTime switch to the fixed clock, so the same game code
 * works in both kinds of update.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace kv {

static TimeState& state() { return Engine::Get().time; }

// Floats get coarse as time grows: past 65,536 seconds they step by 1/128 second. Long runs should
// use timeAsDouble().
float Time::time() { return static_cast<float>(timeAsDouble()); }
double Time::timeAsDouble() { return state().inFixedStep ? state().fixedTime : state().time; }
float Time::deltaTime() { return state().inFixedStep ? state().fixedDeltaTime : state().deltaTime; }
float Time::unscaledDeltaTime() { return state().unscaledDeltaTime; }
float Time::unscaledTime() { return static_cast<float>(state().unscaledTime); }
double Time::unscaledTimeAsDouble() { return state().unscaledTime; }
float Time::fixedDeltaTime() { return state().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) { state().fixedDeltaTime = seconds; }
float Time::fixedTime() { return static_cast<float>(state().fixedTime); }
float Time::timeScale() { return state().timeScale; }
// Negative scales become 0, so game time can stop but not be set to run backwards.
void Time::SetTimeScale(float scale) { state().timeScale = scale < 0 ? 0 : scale; }
long Time::frameCount() { return state().frameCount; }
bool Time::inFixedTimeStep() { return state().inFixedStep; }

int Screen::width() { return Engine::Get().screen.width; }
int Screen::height() { return Engine::Get().screen.height; }
float Screen::dpi() { return Engine::Get().screen.dpi; }
void Screen::SetSize(int w, int h) { Engine::Get().screen.width = w, Engine::Get().screen.height = h; }

}  // namespace kv
