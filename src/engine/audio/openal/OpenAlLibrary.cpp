/*
 * Lets the backend call OpenAL by its usual names although the library is found at run time
 * instead of being linked. LoadOpenAl fills one table of entry points, and the C functions below
 * forward their arguments to the entry of the same name. They do not check the table, so a load
 * must have succeeded before the first call. Under Emscripten there is nothing to look up and
 * loading just reports success.
 */
#include "engine/audio/openal/OpenAlLibrary.h"

#ifdef __EMSCRIPTEN__
// The page's OpenAL is part of the program.
bool kv::LoadOpenAl(std::string&) { return true; }
#else
#include <AL/al.h>
#include <AL/alc.h>

#include "engine/platform/loader/SharedLibrary.h"

// Every OpenAL function the backend calls. Each one is defined below under its own name, so
// the backend reads as plain OpenAL; a new call fails to link until it is added here.
#define KV_OPENAL_FUNCTIONS(X)                                                                                  \
    X(alBufferData) X(alDeleteBuffers) X(alDeleteSources) X(alDistanceModel) X(alGenBuffers) X(alGenSources)   \
    X(alGetError) X(alGetListenerf) X(alGetSourcef) X(alGetSourcei) X(alListenerf) X(alSource3f)               \
    X(alSourcePlay) X(alSourceStop) X(alSourcef) X(alSourcei) X(alcCloseDevice) X(alcCreateContext)            \
    X(alcDestroyContext) X(alcGetCurrentContext) X(alcGetString) X(alcIsExtensionPresent)                      \
    X(alcMakeContextCurrent) X(alcOpenDevice)

namespace {

// Expanding the shared list here gives the table its entries, so table and lookup cannot drift
// apart.
struct Functions {
    KV_OPENAL_FUNCTIONS(KV_ENTRY_POINT)
};
Functions al;
bool loaded = false;

}  // namespace

// The caller gets the reason for a failure through error, which the backend puts into its log
// line.
bool kv::LoadOpenAl(std::string& error)
{
// Fixes the library and table arguments, because the list passes only a function name to the macro
// it is given.
#define KV_FIND_OPENAL(name) KV_FIND_ENTRY_POINT(library, al, name)
    // Each expansion continues the expression that starts with true, so the lambda returns a
    // single result for the whole list. The name with .1 is the runtime library's; the plain .so
    // name often comes only with development packages.
    return LoadOnce(loaded, "libopenal.so.1",
                    [](SharedLibrary& library) { return true KV_OPENAL_FUNCTIONS(KV_FIND_OPENAL); }, error);
#undef KV_FIND_OPENAL
}

extern "C" {

// C linkage and the header's own signatures make these the definitions that calls in the backend
// link to. The al. prefix is essential, since without it each function would call itself. OpenAL
// copies the sample data during this call, so the backend may pass a temporary vector.
void alBufferData(ALuint buffer, ALenum format, const ALvoid* data, ALsizei size, ALsizei freq)
{
    al.alBufferData(buffer, format, data, size, freq);
}
void alDeleteBuffers(ALsizei n, const ALuint* buffers) { al.alDeleteBuffers(n, buffers); }
void alDeleteSources(ALsizei n, const ALuint* sources) { al.alDeleteSources(n, sources); }
void alDistanceModel(ALenum model) { al.alDistanceModel(model); }
void alGenBuffers(ALsizei n, ALuint* buffers) { al.alGenBuffers(n, buffers); }
void alGenSources(ALsizei n, ALuint* sources) { al.alGenSources(n, sources); }
// Reading the error also clears it, which is why the backend calls this once before an operation
// and again after it.
ALenum alGetError(void) { return al.alGetError(); }
void alGetListenerf(ALenum param, ALfloat* value) { al.alGetListenerf(param, value); }
void alGetSourcef(ALuint source, ALenum param, ALfloat* value) { al.alGetSourcef(source, param, value); }
void alGetSourcei(ALuint source, ALenum param, ALint* value) { al.alGetSourcei(source, param, value); }
void alListenerf(ALenum param, ALfloat value) { al.alListenerf(param, value); }
void alSource3f(ALuint source, ALenum param, ALfloat x, ALfloat y, ALfloat z) { al.alSource3f(source, param, x, y, z); }
void alSourcePlay(ALuint source) { al.alSourcePlay(source); }
void alSourceStop(ALuint source) { al.alSourceStop(source); }
void alSourcef(ALuint source, ALenum param, ALfloat value) { al.alSourcef(source, param, value); }
// Like the other al calls, this acts on the current context, so the backend makes its own current
// first.
void alSourcei(ALuint source, ALenum param, ALint value) { al.alSourcei(source, param, value); }
ALCboolean alcCloseDevice(ALCdevice* device) { return al.alcCloseDevice(device); }
// The attributes are pairs ended by a zero; null asks for the defaults.
ALCcontext* alcCreateContext(ALCdevice* device, const ALCint* attributes) { return al.alcCreateContext(device, attributes); }
void alcDestroyContext(ALCcontext* context) { al.alcDestroyContext(context); }
ALCcontext* alcGetCurrentContext(void) { return al.alcGetCurrentContext(); }
// The returned string belongs to the library and must not be freed.
const ALCchar* alcGetString(ALCdevice* device, ALCenum param) { return al.alcGetString(device, param); }
ALCboolean alcIsExtensionPresent(ALCdevice* device, const ALCchar* name) { return al.alcIsExtensionPresent(device, name); }
ALCboolean alcMakeContextCurrent(ALCcontext* context) { return al.alcMakeContextCurrent(context); }
// A null name opens the default device, and a null result means that none could be opened.
ALCdevice* alcOpenDevice(const ALCchar* name) { return al.alcOpenDevice(name); }

}  // extern "C"

#endif
