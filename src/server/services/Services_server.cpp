#include "server/services/Services_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>

#include "server/services/Api_context.h"
#include "server/services/Api_routes.h"
#include "server/services/Web_page.h"

namespace services {

namespace {

double Seconds_now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

const char* Reason(int status)
{
    switch (status) {
    case 400: return "the request is malformed";
    case 404: return "there is nothing here";
    case 405: return "this address does not take that method";
    case 413: return "the request is too large";
    case 414: return "the address is too long";
    default: return "the request was refused";
    }
}

}  // namespace

Services_server::Services_server(Services_store& store, Leaderboard_catalogue catalogue, Services_options options)
    : context_(std::make_unique<Api_context>(store, std::move(catalogue), std::move(options))),
      http_(std::make_unique<httplib::Server>())
{
    Api_context& context = *context_;
    const int threads = context.options.threads;
    http_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    // The largest any route takes; each route holds its own to less.
    http_->set_payload_max_length(std::max(context.options.max_body_bytes, context.options.max_report_bytes));
    http_->set_read_timeout(5);
    http_->set_write_timeout(5);
    http_->set_keep_alive_timeout(2);
    // Small answers go out at once, not after the peer's delayed acknowledgement.
    http_->set_tcp_nodelay(true);
    // The HTTP library listens with a backlog of five; remember the socket to widen it.
    http_->set_socket_options([this](socket_t socket) {
        httplib::default_socket_options(socket);
        listening_socket_ = socket;
    });

    http_->set_pre_routing_handler([&context](const httplib::Request& req, httplib::Response& res) {
        if (context.limiter.Allow(req.remote_addr, Seconds_now())) return httplib::Server::HandlerResponse::Unhandled;
        res.status = 429;
        res.set_header("Retry-After", "1");
        res.set_content(R"({"error":"too many requests; slow down"})", "application/json");
        return httplib::Server::HandlerResponse::Handled;
    });
    // Refusals made by the HTTP layer itself (no route, a body over the limit) get a message too.
    http_->set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        res.set_content(nlohmann::json{{"error", Reason(res.status)}}.dump(), "application/json");
        return httplib::Server::HandlerResponse::Handled;
    }));
    Add_api_routes(*http_, context);
    http_->Get("/", [&context](const httplib::Request&, httplib::Response& res) {
        res.set_content(Leaderboards_page(context), "text/html; charset=utf-8");
    });
}

Services_server::~Services_server() { Stop(); }

bool Services_server::Start(std::string& error)
{
    const auto& options = context_->options;
    if (options.port == 0) {
        port_ = http_->bind_to_any_port(options.host);
    } else {
        port_ = http_->bind_to_port(options.host, options.port) ? options.port : -1;
    }
    if (port_ <= 0) {
        error = "cannot listen on " + options.host + ":" + std::to_string(options.port);
        port_ = 0;
        return false;
    }
    // Many phones finishing at once must not find the door shut: a full backlog drops them.
    if (listening_socket_ >= 0) ::listen(listening_socket_, SOMAXCONN);
    thread_ = std::thread([this] { http_->listen_after_bind(); });
    // A stop that came before the loop ran would be missed, and the loop would never end.
    while (!http_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void Services_server::Stop()
{
    if (!thread_.joinable()) return;
    http_->stop();
    thread_.join();
}

}  // namespace services
