#pragma once
// A system library opened by the code that needs it rather than by the program loader at
// start: a headless run then never loads the window's or the sound's libraries, nor the
// dozens those pull in. Once opened, a library stays open for the rest of the process.
#include <string>

namespace kv {

class SharedLibrary {
public:
    explicit SharedLibrary(const char* soname);
    bool isOpen() const { return handle_ != nullptr; }
    // Why the library or the last entry point could not be found, naming them.
    const std::string& error() const { return error_; }

    // Fills `entry` with the library's function `name`; false when it is missing.
    template <class Function>
    bool find(const char* name, Function& entry)
    {
        entry = reinterpret_cast<Function>(symbol(name));
        return entry != nullptr;
    }

private:
    void* symbol(const char* name);

    std::string soname_;
    void* handle_ = nullptr;
    std::string error_;
};

// Opens `soname` on the first call and fills a table of its entry points through
// `findAll(library)`; later calls answer at once. False, with the reason in `error`, when the
// library or one of its entry points is missing.
template <class FindAll>
bool LoadOnce(bool& loaded, const char* soname, FindAll findAll, std::string& error)
{
    if (loaded) return true;
    SharedLibrary library(soname);
    loaded = library.isOpen() && findAll(library);
    if (!loaded) error = library.error();
    return loaded;
}

}  // namespace kv

// A member for `name` with the type its library's header gives it.
#define KV_ENTRY_POINT(name) decltype(&::name) name = nullptr;
// `&& library.find("name", table.name)`, for a list of entry points looked up in one go.
#define KV_FIND_ENTRY_POINT(library, table, name) &&(library).find(#name, (table).name)
