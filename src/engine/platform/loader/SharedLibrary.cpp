#include "engine/platform/loader/SharedLibrary.h"

#include <dlfcn.h>

namespace kv {

SharedLibrary::SharedLibrary(const char* soname) : soname_(soname)
{
    // Every entry point is looked up at once and the library is never closed: resolving
    // them all now costs nothing later on a frame.
    handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        error_ = why ? why : soname_ + ": cannot be opened";
    }
}

void* SharedLibrary::symbol(const char* name)
{
    if (!handle_) return nullptr;
    dlerror();
    void* found = dlsym(handle_, name);
    if (!found) error_ = soname_ + " has no " + name;
    return found;
}

}  // namespace kv
