#pragma once
// The GL entry points the renderer calls: the browser's WebGL2 (GLES 3.0) in the web build;
// in a desktop window libepoxy's, opened by LoadGl once the first context is made.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>

namespace kv {

inline bool GlIsDesktop() { return false; }

}  // namespace kv
#else
// With the functions declared: GlApi.cpp defines each one, calling through libepoxy.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <string>

namespace kv {

// Opens libepoxy and finds every GL function the window calls; false, with `error` saying
// what is missing. No GL function may be called before it succeeded.
bool LoadGl(std::string& error);
// Desktop GL rather than GLES.
bool GlIsDesktop();

}  // namespace kv
#endif
