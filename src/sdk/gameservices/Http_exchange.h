#pragma once
// One HTTP exchange with the game services. It runs in a module of its own, opened on the
// first call: the HTTP library and the TLS stack it links are loaded only by a process that
// speaks to the services, not by every headless run.
#include <string>

namespace gameservices {

struct Http_request {
    std::string host;
    int port = 0;
    std::string method;  // GET, POST or DELETE
    std::string path;
    std::string token;  // sent as a bearer token when not empty
    std::string body;   // JSON, for a POST
    int connect_timeout_seconds = 0;
    int read_timeout_seconds = 0;
    int write_timeout_seconds = 0;
};

struct Http_response {
    int status = 0;  // 0: no answer
    std::string body;
};

// The module's one entry point.
extern "C" void korvane_http_exchange(const Http_request& request, Http_response& response);
constexpr const char* Http_exchange_entry_point = "korvane_http_exchange";

}  // namespace gameservices
