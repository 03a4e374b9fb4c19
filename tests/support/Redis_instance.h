#pragma once
// A Redis server of a test's or a benchmark's own: on a free loopback port, nothing kept on
// disk, in a temporary folder removed at the end.
#include <hiredis/hiredis.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/Free_port.h"

namespace korvane_test {

class Redis_instance {
public:
    struct Reply_free {
        void operator()(redisReply* r) const { freeReplyObject(r); }
    };
    using Reply = std::unique_ptr<redisReply, Reply_free>;

    // One for the whole test program, emptied by whoever needs it empty.
    static Redis_instance* Shared(std::string& why_not)
    {
        static std::string error;
        static std::unique_ptr<Redis_instance> instance = Start(error);
        why_not = error;
        return instance.get();
    }

    // Null with the reason when redis-server is not installed or will not start.
    static std::unique_ptr<Redis_instance> Start(std::string& why_not)
    {
        const char* program = "/usr/bin/redis-server";
        if (access(program, X_OK) != 0) {
            why_not = "redis-server is not installed (Debian: redis-server); the shared room directory not tested";
            return nullptr;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "korvane_redis_XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            why_not = "no temporary folder for Redis";
            return nullptr;
        }
        auto redis = std::unique_ptr<Redis_instance>(new Redis_instance(program, pattern));
        if (!redis->Launch()) {
            why_not = "redis-server would not start; its log is " + (redis->folder_ / "redis.log").string();
            redis->folder_.clear();  // kept for a look
            return nullptr;
        }
        return redis;
    }

    ~Redis_instance()
    {
        Stop();
        if (context_) redisFree(context_);
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }

    int Port() const { return port_; }
    std::string Url() const { return "redis://127.0.0.1:" + std::to_string(port_); }

    // A command on a connection of the test's own; null when Redis does not answer.
    Reply Command(const std::vector<std::string>& args)
    {
        if (!context_) context_ = redisConnect("127.0.0.1", port_);
        std::vector<const char*> argv;
        std::vector<std::size_t> sizes;
        for (auto& a : args) {
            argv.push_back(a.data());
            sizes.push_back(a.size());
        }
        auto* reply = static_cast<redisReply*>(
            redisCommandArgv(context_, static_cast<int>(args.size()), argv.data(), sizes.data()));
        if (!reply) {
            redisFree(context_);
            context_ = nullptr;
        }
        return Reply(reply);
    }

    // The keys that match, by SCAN.
    std::vector<std::string> Keys(const std::string& pattern)
    {
        std::vector<std::string> keys;
        std::string cursor = "0";
        do {
            auto r = Command({"SCAN", cursor, "MATCH", pattern, "COUNT", "1000"});
            if (!r || r->type != REDIS_REPLY_ARRAY) break;
            cursor.assign(r->element[0]->str, r->element[0]->len);
            for (std::size_t i = 0; i < r->element[1]->elements; ++i)
                keys.emplace_back(r->element[1]->element[i]->str, r->element[1]->element[i]->len);
        } while (cursor != "0");
        return keys;
    }

    void Stop()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    // Back on the same port, empty, as after a restart without persistence.
    bool Launch()
    {
        pid_ = fork();
        if (pid_ == 0) {
            const std::string port = std::to_string(port_), dir = folder_.string(), log = (folder_ / "redis.log").string();
            execl(program_.c_str(), program_.c_str(), "--port", port.c_str(), "--bind", "127.0.0.1", "--save", "",
                  "--appendonly", "no", "--dir", dir.c_str(), "--logfile", log.c_str(), "--daemonize", "no",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 500; ++i) {
            if (auto r = Command({"PING"}); r && r->type == REDIS_REPLY_STATUS) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

private:
    Redis_instance(std::string program, std::filesystem::path folder)
        : program_(std::move(program)), folder_(std::move(folder)), port_(Free_loopback_port())
    {
    }

    std::string program_;
    std::filesystem::path folder_;
    int port_;
    pid_t pid_ = -1;
    redisContext* context_ = nullptr;
};

}  // namespace korvane_test
