#pragma once
// A program run by a test: its output goes to a file, it can be waited for with a time limit
// and is killed if the test ends first.
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

class Process {
public:
    Process(const std::vector<std::string>& argv, const std::string& output) : output_(output)
    {
        pid_ = ::fork();
        if (pid_ == 0) {
            int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            std::vector<char*> args;
            for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
    }
    ~Process()
    {
        if (running()) Kill(SIGKILL);
        Wait(5);
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    void Kill(int signal) { ::kill(pid_, signal); }
    // The exit code, or -1 when it did not end in time (or died of a signal).
    int Wait(double seconds)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (running() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (running()) return -1;
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }
    std::string Output() const
    {
        std::ifstream in(output_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Waits until the output holds `text`; false when it does not in time.
    bool Wait_for(const std::string& text, double seconds) const
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (Output().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

private:
    bool running()
    {
        if (done_) return false;
        if (::waitpid(pid_, &status_, WNOHANG) == pid_) done_ = true;
        return !done_;
    }
    pid_t pid_ = -1;
    int status_ = 0;
    bool done_ = false;
    std::string output_;
};
