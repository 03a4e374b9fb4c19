/*
 * Forks, sets the limits in the child only, runs the body there and turns the wait status into a
 * Capped_result.
 */
#include "support/Capped_child.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define KORVANE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVANE_ASAN 1
#endif
#endif

std::string Capped_result::describe() const
{
    if (exited) return "exited with " + std::to_string(code);
    return std::string("killed by ") + strsignal(signal);
}

Capped_result Run_capped(const std::function<int()>& body, long memory_mb, int cpu_seconds)
{
    // Output still buffered at the fork would be copied into the child and could be printed twice.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
#ifndef KORVANE_ASAN
        rlimit memory{static_cast<rlim_t>(memory_mb) << 20, static_cast<rlim_t>(memory_mb) << 20};
        setrlimit(RLIMIT_AS, &memory);
#else
        (void)memory_mb;
#endif
        // The soft limit sends SIGXCPU and the hard one SIGKILL: at 60 and 61 seconds of CPU time
        // by default.
        rlimit cpu{static_cast<rlim_t>(cpu_seconds), static_cast<rlim_t>(cpu_seconds) + 1};
        setrlimit(RLIMIT_CPU, &cpu);
        // A child that sleeps forever uses no CPU; the wall clock ends it too.
        alarm(static_cast<unsigned>(cpu_seconds) * 3);
        int code = body();
        std::fflush(nullptr);
        // _exit skips the exit handlers and static destructors inherited from the parent, hence
        // the flush by hand.
        _exit(code);
    }
    Capped_result r;
    int status = 0;
    // A failed fork or wait returns the defaults: not exited, code -1, signal 0.
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return r;
    if (WIFEXITED(status)) {
        r.exited = true;
        r.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        r.signal = WTERMSIG(status);
    }
    return r;
}
