#pragma once
// A program run in a child process of its own with its CPU time and its wall-clock time
// capped: whatever the child does (crash, hang, spin), the caller gets an answer and runs on.
#include <cstdint>
#include <string>
#include <vector>

namespace services {

struct Process_caps {
    std::int64_t cpu_ms = 1000;
    std::int64_t wall_ms = 10000;
};

struct Process_outcome {
    enum class End { exited, killed_by_signal, over_cpu, over_wall, not_started };
    End end = End::not_started;
    int code = -1;  // the exit code, or the signal that ended it
    std::int64_t cpu_ms = 0;
    std::string error;  // why it did not start
};

// Runs `args` (the program's path first, no shell, an empty environment) in `folder`, with its
// output in `folder`/output.txt, and waits for it within the caps.
Process_outcome Run_capped_process(const std::vector<std::string>& args, const std::string& folder,
                                   const Process_caps& caps);

}  // namespace services
