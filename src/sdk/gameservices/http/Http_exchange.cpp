/*
 * Performs one blocking HTTP request through cpp-httplib, on a client made for that call, and
 * reports the status and body.
 */
#include "sdk/gameservices/Http_exchange.h"

#include <httplib.h>

namespace gameservices {

extern "C" void korvane_http_exchange(const Http_request& request, Http_response& response)
{
    httplib::Client client(request.host, request.port);
    client.set_connection_timeout(request.connect_timeout_seconds);
    client.set_read_timeout(request.read_timeout_seconds);
    client.set_write_timeout(request.write_timeout_seconds);
    client.set_tcp_nodelay(true);
    httplib::Headers headers;
    if (!request.token.empty()) headers.emplace("Authorization", "Bearer " + request.token);
    // A method other than GET or DELETE goes out as a POST with a JSON body.
    httplib::Result result = request.method == "GET"      ? client.Get(request.path, headers)
                             : request.method == "DELETE" ? client.Delete(request.path, headers)
                                                          : client.Post(request.path, headers, request.body, "application/json");
    // Reset before the check, so a failed exchange leaves default values in the response.
    response = {};
    if (!result) return;
    response.status = result->status;
    response.body = std::move(result->body);
}

}  // namespace gameservices
