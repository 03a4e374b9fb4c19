/*
 * Keeps one hiredis context and a count of posted commands whose replies are still unread. Redis
 * answers a connection's commands in order, so call() drains those replies before it sends its own
 * command. A transport failure ends in down(), which frees the context and zeroes the count; posts
 * then do nothing and calls return null until connect() runs again.
 */
#include "server/directory/RedisLink.h"

namespace kv::server {

namespace {

// 2500 ms becomes 2 s and 500000 microseconds.
timeval timeout(int ms) { return {ms / 1000, (ms % 1000) * 1000}; }

// Holds pointers into `args`, so those strings must outlive it; as lengths are passed too, an
// argument may contain spaces or zero bytes.
struct Argv {
    explicit Argv(const std::vector<std::string>& args)
    {
        for (auto& a : args) {
            pointers.push_back(a.data());
            sizes.push_back(a.size());
        }
    }
    std::vector<const char*> pointers;
    std::vector<std::size_t> sizes;
};

}  // namespace

RedisLink::RedisLink(std::string host, int port, int timeoutMs) : host_(std::move(host)), port_(port), timeoutMs_(timeoutMs) {}

RedisLink::~RedisLink()
{
    if (context_) redisFree(context_);
}

bool RedisLink::connect(std::string& error)
{
    if (context_) redisFree(context_);
    posted_ = 0;
    context_ = redisConnectWithTimeout(host_.c_str(), port_, timeout(timeoutMs_));
    if (!context_ || context_->err) {
        error = context_ ? context_->errstr : "out of memory";
        // hiredis can hand back a context that only carries the error; it still has to be freed.
        if (context_) redisFree(context_);
        context_ = nullptr;
        error_ = error;
        return false;
    }
    redisSetTimeout(context_, timeout(timeoutMs_));
    return true;
}

void RedisLink::down(const std::string& why)
{
    error_ = why;
    if (context_) redisFree(context_);
    context_ = nullptr;
    posted_ = 0;
}

void RedisLink::post(const std::vector<std::string>& args)
{
    if (!context_) return;
    Argv argv(args);
    if (redisAppendCommandArgv(context_, static_cast<int>(args.size()), argv.pointers.data(), argv.sizes.data()) != REDIS_OK)
        return down(context_->errstr);
    ++posted_;
    // Sent now, so that the others see it at once; the reply is read later.
    for (int done = 0; !done;)
        if (redisBufferWrite(context_, &done) != REDIS_OK) return down(context_->errstr);
}

bool RedisLink::drain()
{
    bool ok = true;
    while (context_ && posted_ > 0) {
        void* raw = nullptr;
        if (redisGetReply(context_, &raw) != REDIS_OK) {
            down(context_->errstr);
            return false;
        }
        --posted_;
        RedisReply reply(static_cast<redisReply*>(raw));
        // A refused command leaves the link up, and the loop reads on so that later replies still
        // match their commands.
        if (reply->type == REDIS_REPLY_ERROR) {
            error_ = reply->str;
            ok = false;
        }
    }
    return ok && context_;
}

RedisReply RedisLink::call(const std::vector<std::string>& args)
{
    // False with the context still there means only that a posted command was refused, so this
    // call goes ahead.
    if (!drain() && !context_) return nullptr;
    Argv argv(args);
    void* raw = redisCommandArgv(context_, static_cast<int>(args.size()), argv.pointers.data(), argv.sizes.data());
    if (!raw) {
        down(context_->errstr);
        return nullptr;
    }
    RedisReply reply(static_cast<redisReply*>(raw));
    if (reply->type == REDIS_REPLY_ERROR) {
        error_ = reply->str;
        return nullptr;
    }
    return reply;
}

}  // namespace kv::server
