#pragma once
// Runs a piece of a test in a child process with its memory and CPU time capped, so that a
// regression that hangs or eats memory fails the test instead of the machine.
#include <functional>
#include <string>

struct Capped_result {
    bool exited = false;  // ran to its end rather than being killed
    int code = -1;        // exit code when it exited
    int signal = 0;       // the signal that ended it otherwise
    std::string describe() const;
};

// `body` returns the child's exit code. Memory is capped by address space (not under
// AddressSanitizer, whose shadow memory needs far more), CPU time always.
Capped_result Run_capped(const std::function<int()>& body, long memory_mb = 1024, int cpu_seconds = 60);
