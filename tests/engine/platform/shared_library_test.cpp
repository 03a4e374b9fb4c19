/*
 * Opens system libraries by name and looks up functions in them, checking both a call that works
 * and the error text when something is missing. A failed open is not fatal at once: find still may
 * be called and reports it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/platform/loader/SharedLibrary.h"

using namespace kv;

TEST(SharedLibrary, FindsAFunctionThatCanBeCalled)
{
    SharedLibrary library("libm.so.6");
    ASSERT_TRUE(library.isOpen()) << library.error();
    struct {
        KV_ENTRY_POINT(cos)
    } m;
    ASSERT_TRUE(library.find("cos", m.cos)) << library.error();
    EXPECT_EQ(m.cos(0.0), 1.0);
}

TEST(SharedLibrary, SaysWhatIsMissingInsteadOfFailingLater)
{
    // The process id keeps test runs at the same time from sharing, or deleting, each other's
    // file.
    const std::filesystem::path notALibrary = std::filesystem::temp_directory_path() /
                                              ("korvane_not_a_library_" + std::to_string(::getpid()) + ".so");
    std::ofstream(notALibrary) << "text, not code";
    struct Case {
        std::string soname;
        const char* entry;
        std::string error;  // a part of the error
    };
    // Three ways to fail: no such library, a file that exists but cannot be loaded, and a library
    // that loads but lacks the function.
    const Case cases[] = {
        {"libkorvane-no-such-library.so.0", "cos", "libkorvane-no-such-library.so.0"},
        {notALibrary.string(), "cos", notALibrary.string()},
        {"libm.so.6", "korvane_no_such_function", "libm.so.6 has no korvane_no_such_function"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soname);
        SharedLibrary library(c.soname.c_str());
        // Starts out non-null so that the null check below proves find cleared it.
        void (*entry)() = reinterpret_cast<void (*)()>(1);
        EXPECT_FALSE(library.find(c.entry, entry));
        EXPECT_EQ(entry, nullptr);
        EXPECT_NE(library.error().find(c.error), std::string::npos) << library.error();
    }
    std::filesystem::remove(notALibrary);
}
