#pragma once
// GET /metrics over HTTP on a port of its own, served from a thread of its own.
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace kv::server {

class MetricsPublisher;

class MetricsEndpoint {
public:
    // Listens at once; throws std::runtime_error when the address cannot be had.
    MetricsEndpoint(const std::string& host, std::uint16_t port, const MetricsPublisher& publisher);
    ~MetricsEndpoint();
    std::uint16_t port() const { return port_; }

private:
    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    std::uint16_t port_ = 0;
};

}  // namespace kv::server
