#pragma once
// The GL entry points the renderer calls: libepoxy in a desktop window, the browser's WebGL2
// (GLES 3.0) in the web build.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace kv {

inline bool GlIsDesktop()
{
#ifdef __EMSCRIPTEN__
    return false;
#else
    return epoxy_is_desktop_gl();
#endif
}

}  // namespace kv
