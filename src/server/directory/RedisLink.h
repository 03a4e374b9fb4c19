#pragma once
// One connection to Redis, for the server loop's thread. Calls wait for their reply, with a
// short time limit; posted calls do not wait, their replies are read later in one go. A
// failed call marks the link down; the owner decides when to connect again.
#include <hiredis/hiredis.h>

#include <memory>
#include <string>
#include <vector>

namespace kv::server {

struct ReplyFree {
    void operator()(redisReply* r) const { freeReplyObject(r); }
};
using RedisReply = std::unique_ptr<redisReply, ReplyFree>;

class RedisLink {
public:
    RedisLink(std::string host, int port, int timeoutMs);
    ~RedisLink();
    RedisLink(const RedisLink&) = delete;
    RedisLink& operator=(const RedisLink&) = delete;

    bool connect(std::string& error);
    bool up() const { return context_ != nullptr; }
    // Why the link went down last.
    const std::string& error() const { return error_; }

    // Null when the link is or goes down, or the reply is an error (kept in error()).
    RedisReply call(const std::vector<std::string>& args);
    void post(const std::vector<std::string>& args);
    // Reads the replies of everything posted; false when one failed.
    bool drain();

    // Closes the link, e.g. when Redis forgot the scripts and everything must be sent again.
    void down(const std::string& why);

private:

    std::string host_;
    int port_;
    int timeoutMs_;
    redisContext* context_ = nullptr;
    int posted_ = 0;
    std::string error_;
};

}  // namespace kv::server
