#include "engine/platform/loader/SharedLibrary.h"

#include <dlfcn.h>

namespace kv {

SharedLibrary::SharedLibrary(const char* soname) : soname_(soname)
{
    // A library that cannot resolve what it needs itself fails here, with its reason, not on
    // a later call. It is never closed: the entry points taken from it live as long as the
    // process.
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
