#pragma once
// The game services inside a server program: its database opened, its configuration read and
// its HTTP port listening, from the program's command line.
#include <memory>
#include <string>

#include "server/services/Services_options.h"

namespace services {

class Services_server;
class Services_store;

struct Services_settings {
    std::string host = "127.0.0.1";
    int port = 5056;
    std::string database = "korvane-services.db";
    // The game's configuration, for the leaderboards and their time bounds.
    std::string config;
};

class Services_process {
public:
    Services_process();
    ~Services_process();
    // False with the reason when the database, the configuration or the port fails.
    bool Start(const Services_settings& settings, std::string& error, Services_options options = {});
    int port() const;

private:
    std::unique_ptr<Services_store> store_;
    std::unique_ptr<Services_server> server_;
};

}  // namespace services
