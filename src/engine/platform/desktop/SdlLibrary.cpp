/*
 * Takes the place of linking against SDL2: LoadSdl() opens the library at run time and fills a
 * table of function pointers, and the functions below, defined under SDL's own names, hand their
 * arguments straight to that table. One macro list drives both the table's members and the lookup,
 * so those two cannot drift apart; the forwarders are written by hand.
 */
#include "engine/platform/desktop/SdlLibrary.h"

#include <SDL.h>

#include "engine/platform/loader/SharedLibrary.h"

// Every SDL function the window platform calls. Each one is defined below under its own
// name, so the rest of the platform reads as plain SDL; a new call fails to link until it
// is added here.
#define KV_SDL_FUNCTIONS(X)                                                                                 \
    X(SDL_CreateWindow) X(SDL_DestroyWindow) X(SDL_GetError) X(SDL_GetWindowSize) X(SDL_GL_CreateContext)  \
    X(SDL_GL_DeleteContext) X(SDL_GL_GetDrawableSize) X(SDL_GL_MakeCurrent)                                \
    X(SDL_GL_SetAttribute) X(SDL_GL_SetSwapInterval) X(SDL_GL_SwapWindow) X(SDL_GameControllerClose)       \
    X(SDL_GameControllerGetJoystick) X(SDL_GameControllerName) X(SDL_GameControllerOpen) X(SDL_Init)       \
    X(SDL_IsGameController) X(SDL_JoystickInstanceID) X(SDL_NumSensors) X(SDL_OpenURL) X(SDL_PollEvent)    \
    X(SDL_Quit) X(SDL_SensorClose) X(SDL_SensorGetDeviceType) X(SDL_SensorGetInstanceID) X(SDL_SensorOpen) \
    X(SDL_SetHint) X(SDL_StartTextInput)

namespace {

// One pointer per listed function, typed from SDL's header and null until found. A member shares
// its name with the global function, which the :: in KV_ENTRY_POINT picks out.
struct Functions {
    KV_SDL_FUNCTIONS(KV_ENTRY_POINT)
};
Functions sdl;
// Set only once the whole list was found; after a failure it stays false and the next LoadSdl()
// tries again.
bool loaded = false;

}  // namespace

bool kv::LoadSdl(std::string& error)
{
#define KV_FIND_SDL(name) KV_FIND_ENTRY_POINT(library, sdl, name)
    // The lambda's body becomes true && library.find(...) && library.find(...) and so on: the
    // leading true gives the first && a left side, and the lookup stops at the first missing name,
    // which is the one error reports.
    return LoadOnce(loaded, "libSDL2-2.0.so.0", [](SharedLibrary& library) { return true KV_SDL_FUNCTIONS(KV_FIND_SDL); },
                    error);
#undef KV_FIND_SDL
}

extern "C" {

// The call goes through the table's member, not back into this function. Before a successful load
// that pointer is null.
SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags)
{
    return sdl.SDL_CreateWindow(title, x, y, w, h, flags);
}
void SDL_DestroyWindow(SDL_Window* window) { sdl.SDL_DestroyWindow(window); }
// Needs the loaded library too, so a failed LoadSdl() is explained by its error argument, not from
// here.
const char* SDL_GetError(void) { return sdl.SDL_GetError(); }
void SDL_GetWindowSize(SDL_Window* window, int* w, int* h) { sdl.SDL_GetWindowSize(window, w, h); }
SDL_GLContext SDL_GL_CreateContext(SDL_Window* window) { return sdl.SDL_GL_CreateContext(window); }
void SDL_GL_DeleteContext(SDL_GLContext context) { sdl.SDL_GL_DeleteContext(context); }
void SDL_GL_GetDrawableSize(SDL_Window* window, int* w, int* h) { sdl.SDL_GL_GetDrawableSize(window, w, h); }
int SDL_GL_MakeCurrent(SDL_Window* window, SDL_GLContext context) { return sdl.SDL_GL_MakeCurrent(window, context); }
int SDL_GL_SetAttribute(SDL_GLattr attr, int value) { return sdl.SDL_GL_SetAttribute(attr, value); }
int SDL_GL_SetSwapInterval(int interval) { return sdl.SDL_GL_SetSwapInterval(interval); }
void SDL_GL_SwapWindow(SDL_Window* window) { sdl.SDL_GL_SwapWindow(window); }
void SDL_GameControllerClose(SDL_GameController* c) { sdl.SDL_GameControllerClose(c); }
SDL_Joystick* SDL_GameControllerGetJoystick(SDL_GameController* c) { return sdl.SDL_GameControllerGetJoystick(c); }
const char* SDL_GameControllerName(SDL_GameController* c) { return sdl.SDL_GameControllerName(c); }
SDL_GameController* SDL_GameControllerOpen(int index) { return sdl.SDL_GameControllerOpen(index); }
int SDL_Init(Uint32 flags) { return sdl.SDL_Init(flags); }
SDL_bool SDL_IsGameController(int index) { return sdl.SDL_IsGameController(index); }
SDL_JoystickID SDL_JoystickInstanceID(SDL_Joystick* joystick) { return sdl.SDL_JoystickInstanceID(joystick); }
int SDL_NumSensors(void) { return sdl.SDL_NumSensors(); }
int SDL_OpenURL(const char* url) { return sdl.SDL_OpenURL(url); }
int SDL_PollEvent(SDL_Event* event) { return sdl.SDL_PollEvent(event); }
// Shuts SDL down but leaves the library open and the table filled, so SDL_Init can follow without
// another LoadSdl().
void SDL_Quit(void) { sdl.SDL_Quit(); }
void SDL_SensorClose(SDL_Sensor* sensor) { sdl.SDL_SensorClose(sensor); }
SDL_SensorType SDL_SensorGetDeviceType(int index) { return sdl.SDL_SensorGetDeviceType(index); }
SDL_SensorID SDL_SensorGetInstanceID(SDL_Sensor* sensor) { return sdl.SDL_SensorGetInstanceID(sensor); }
SDL_Sensor* SDL_SensorOpen(int index) { return sdl.SDL_SensorOpen(index); }
SDL_bool SDL_SetHint(const char* name, const char* value) { return sdl.SDL_SetHint(name, value); }
void SDL_StartTextInput(void) { sdl.SDL_StartTextInput(); }

}  // extern "C"
