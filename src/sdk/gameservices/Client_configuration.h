#pragma once
// Where the game services are and where the client keeps its sign-in.
#include <string>

namespace gameservices {

struct Client_configuration {
    std::string host = "127.0.0.1";
    int port = 5056;
    // The app's data folder: the sign-in is kept there, readable by its owner only.
    std::string data_folder = ".";
    // Seconds a call may take before the service counts as unreachable.
    int timeout_seconds = 5;
    // A report the service is too busy to check just now is sent again, up to this many
    // times, waiting this long before the first retry, twice that before the second, ...
    int report_retries = 3;
    float report_retry_seconds = 5;
};

}  // namespace gameservices
