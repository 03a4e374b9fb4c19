#pragma once
// The game services over HTTP: the JSON API under /api/ and the leaderboards' web page at /.
// Requests are served on a pool of threads; the store takes them in turn.
#include <memory>
#include <string>
#include <thread>

#include "server/services/Leaderboard_catalogue.h"
#include "server/services/Services_options.h"

namespace httplib { class Server; }

namespace services {

class Services_store;
struct Api_context;

class Services_server {
public:
    Services_server(Services_store& store, Leaderboard_catalogue catalogue, Services_options options);
    ~Services_server();
    Services_server(const Services_server&) = delete;
    Services_server& operator=(const Services_server&) = delete;

    // Binds and serves on a thread of its own; false with the reason when the address is taken.
    bool Start(std::string& error);
    // The bound port, once started.
    int port() const { return port_; }
    void Stop();

private:
    std::unique_ptr<Api_context> context_;
    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    int port_ = 0;
    int listening_socket_ = -1;
};

}  // namespace services
