/*
 * Binds in the constructor, answers each request from the publisher's latest snapshot, and ends
 * its thread in the destructor.
 */
#include "server/MetricsEndpoint.h"

#include <httplib.h>

#include <stdexcept>

#include "server/Metrics.h"

namespace kv::server {

MetricsEndpoint::MetricsEndpoint(const std::string& host, std::uint16_t port, const MetricsPublisher& publisher)
    : http_(std::make_unique<httplib::Server>())
{
    // The handler keeps a reference, so the publisher must outlive this endpoint.
    http_->Get("/metrics", [&publisher](const httplib::Request&, httplib::Response& response) {
        response.set_content(PrometheusText(publisher.latest()), "text/plain; version=0.0.4");
    });
    const int bound = port == 0 ? http_->bind_to_any_port(host) : (http_->bind_to_port(host, port) ? port : -1);
    // Thrown before the thread starts, so a failed bind leaves nothing to join.
    if (bound <= 0) throw std::runtime_error("cannot serve metrics on " + host + ":" + std::to_string(port));
    port_ = static_cast<std::uint16_t>(bound);
    thread_ = std::thread([this] { http_->listen_after_bind(); });
}

MetricsEndpoint::~MetricsEndpoint()
{
    // listen_after_bind() returns only once the server stops; joining first would wait forever.
    http_->stop();
    thread_.join();
}

}  // namespace kv::server
