#include "server/services/Capped_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace services {

namespace {

using Clock = std::chrono::steady_clock;

// The shortest wait between two looks at a running child's CPU time.
constexpr std::int64_t Shortest_look_ms = 2;

std::int64_t Cpu_ms(const rusage& usage)
{
    auto ms = [](const timeval& t) { return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_usec / 1000; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

std::int64_t Cpu_ms_so_far(clockid_t clock)
{
    timespec t{};
    if (clock_gettime(clock, &t) != 0) return 0;
    return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

class Spawn_setup {
public:
    explicit Spawn_setup(const std::string& folder) : output_(folder + "/output.txt")
    {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attributes_);
        posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions_, STDOUT_FILENO, STDERR_FILENO);
        // The server's sockets and database files stay with the server.
        posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
        posix_spawn_file_actions_addchdir_np(&actions_, folder.c_str());
        // A group of its own, so that a kill reaches whatever it started; signals as new.
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attributes_, &none);
        posix_spawnattr_setsigdefault(&attributes_, &all);
        posix_spawnattr_setpgroup(&attributes_, 0);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~Spawn_setup()
    {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attributes_);
    }
    Spawn_setup(const Spawn_setup&) = delete;
    Spawn_setup& operator=(const Spawn_setup&) = delete;

    const posix_spawn_file_actions_t* actions() const { return &actions_; }
    const posix_spawnattr_t* attributes() const { return &attributes_; }

private:
    std::string output_;
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

// The kernel's own cap, a second behind ours, in case this process is stopped while the child
// runs on; and no core files from a crash.
bool Set_limits(pid_t pid, std::int64_t cpu_ms)
{
    const auto seconds = static_cast<rlim_t>(cpu_ms / 1000 + 1);
    const rlimit cpu{seconds, seconds + 1}, core{0, 0};
    return prlimit(pid, RLIMIT_CPU, &cpu, nullptr) == 0 && prlimit(pid, RLIMIT_CORE, &core, nullptr) == 0;
}

// A descriptor that becomes readable when the child ends.
class Exit_signal {
public:
    // Through the system call itself: this C library's header does not declare it for C++.
    explicit Exit_signal(pid_t pid) : fd_(static_cast<int>(syscall(SYS_pidfd_open, pid, 0))) {}
    ~Exit_signal()
    {
        if (fd_ >= 0) close(fd_);
    }
    Exit_signal(const Exit_signal&) = delete;
    Exit_signal& operator=(const Exit_signal&) = delete;

    // Waits up to `ms` or until the child ends; without a descriptor, only a short while.
    void Wait(std::int64_t ms) const
    {
        if (fd_ < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, Shortest_look_ms)));
            return;
        }
        pollfd ended{fd_, POLLIN, 0};
        poll(&ended, 1, static_cast<int>(ms));
    }

private:
    int fd_;
};

Process_outcome Ended(int status, const rusage& usage)
{
    Process_outcome outcome;
    outcome.cpu_ms = Cpu_ms(usage);
    if (WIFEXITED(status)) {
        outcome.end = Process_outcome::End::exited;
        outcome.code = WEXITSTATUS(status);
    } else {
        outcome.end = Process_outcome::End::killed_by_signal;
        outcome.code = WIFSIGNALED(status) ? WTERMSIG(status) : -1;
        // The kernel's cap ends it with these.
        if (outcome.code == SIGXCPU) outcome.end = Process_outcome::End::over_cpu;
    }
    return outcome;
}

Process_outcome Kill(pid_t pid, Process_outcome::End why)
{
    // The child is not yet waited for, so its group's number cannot have been taken by another.
    kill(-pid, SIGKILL);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    Process_outcome outcome = Ended(status, usage);
    outcome.end = why;
    return outcome;
}

}  // namespace

Process_outcome Run_capped_process(const std::vector<std::string>& args, const std::string& folder,
                                   const Process_caps& caps)
{
    Process_outcome outcome;
    if (args.empty()) {
        outcome.error = "no program to run";
        return outcome;
    }
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    char* no_environment[] = {nullptr};

    const Spawn_setup setup(folder);
    pid_t pid = 0;
    if (const int error = posix_spawn(&pid, args[0].c_str(), setup.actions(), setup.attributes(), argv.data(),
                                      no_environment)) {
        outcome.error = args[0] + ": " + std::strerror(error);
        return outcome;
    }
    if (!Set_limits(pid, caps.cpu_ms)) {
        outcome = Kill(pid, Process_outcome::End::not_started);
        outcome.error = std::string("cannot cap the child's CPU time: ") + std::strerror(errno);
        return outcome;
    }
    clockid_t cpu_clock{};
    const bool cpu_clock_known = clock_getcpuclockid(pid, &cpu_clock) == 0;
    // Wakes the moment the child ends, where the kernel can say so; else the waits are short.
    const Exit_signal exit_signal(pid);
    const auto deadline = Clock::now() + std::chrono::milliseconds(caps.wall_ms);
    for (;;) {
        int status = 0;
        rusage usage{};
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) {
            outcome = Ended(status, usage);
            // Past the cap between two looks is past the cap all the same.
            if (outcome.cpu_ms > caps.cpu_ms) outcome.end = Process_outcome::End::over_cpu;
            return outcome;
        }
        if (done < 0 && errno != EINTR) return Kill(pid, Process_outcome::End::killed_by_signal);
        const std::int64_t cpu_left = caps.cpu_ms - (cpu_clock_known ? Cpu_ms_so_far(cpu_clock) : 0);
        if (cpu_left < 0) return Kill(pid, Process_outcome::End::over_cpu);
        const auto now = Clock::now();
        if (now >= deadline) return Kill(pid, Process_outcome::End::over_wall);
        // One thread spends CPU time no faster than the clock runs, so half of what is left is a
        // safe wait; a child of many threads may overshoot, and is then refused by its total.
        const auto wall_left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
        exit_signal.Wait(std::min(wall_left, std::max(Shortest_look_ms, cpu_left / 2)));
    }
}

}  // namespace services
