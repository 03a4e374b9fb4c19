/*
 * Forks and executes the server with its output and errors on one pipe, which Read drains without
 * blocking and cuts into lines. With port 0 the system picks the port, so a test asks Port first
 * and learns it from the log. Port and Logged read on by themselves, while lines holds what has
 * been read so far. A child that Wait has not collected is killed with the object.
 */
#pragma once
// The real korvane-server, started on a free loopback port; its log lines are read as they come.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

class Server_process {
public:
    explicit Server_process(std::vector<std::string> args = {"--listen", "127.0.0.1:0"})
    {
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            dup2(out[1], STDERR_FILENO);
            close(out[0]);
            std::vector<char*> argv{const_cast<char*>(KORVANE_SERVER_PATH)};
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(KORVANE_SERVER_PATH, argv.data());
            // Reached only when execv fails. _exit skips the exit handlers and buffers copied from
            // the test process, and 127 is the shell's code for a command that cannot be run.
            _exit(127);
        }
        close(out[1]);
        out_ = out[0];
        fcntl(out_, F_SETFL, O_NONBLOCK);
    }
    ~Server_process()
    {
        // After a successful Wait the process id is free for reuse, so a kill could hit a
        // stranger.
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }

    // The port from the first log line, "room service on HOST:PORT", or of another line
    // that names an address after `marker`; 0 if it never came.
    std::uint16_t Port(double seconds = 5, const std::string& marker = "room service on ")
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            Read();
            for (auto& line : lines) {
                auto at = line.find(marker);
                if (at != std::string::npos) return static_cast<std::uint16_t>(std::stoi(line.substr(line.rfind(':') + 1)));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return 0;
    }
    const std::vector<std::string>& Read()
    {
        char buffer[4096];
        for (ssize_t n; (n = read(out_, buffer, sizeof buffer)) > 0;) partial_.append(buffer, n);
        // What follows the last line break waits for the next read: "ab\ncd" yields the line "ab"
        // and keeps "cd".
        for (std::size_t nl; (nl = partial_.find('\n')) != std::string::npos; partial_.erase(0, nl + 1))
            lines.push_back(partial_.substr(0, nl));
        return lines;
    }
    bool Logged(const std::string& part)
    {
        for (auto& line : Read())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    void Signal(int signal) { kill(pid_, signal); }
    // The exit code, or -1 when it did not end in time.
    int Wait(double seconds = 5)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                // A death by signal is told as a shell does, so SIGKILL gives 128 + 9 = 137.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }

    std::vector<std::string> lines;

private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool exited_ = false;
    std::string partial_;
};
