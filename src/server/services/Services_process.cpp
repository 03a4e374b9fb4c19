/*
 * Brings up the game services by reading the leaderboard catalogue, then opening the store, then
 * building the server on a reference to that store, and turns an exception from these steps into
 * the error text.
 */
#include "server/services/Services_process.h"

#include "server/services/Leaderboard_catalogue.h"
#include "server/services/Services_server.h"
#include "server/services/Open_store.h"

namespace services {

Services_process::Services_process() = default;
Services_process::~Services_process()
{
    server_.reset();  // stops serving before the store goes
    store_.reset();
}

bool Services_process::Start(const Services_settings& settings, std::string& error, Services_options options)
{
    try {
        Leaderboard_catalogue catalogue = Leaderboard_catalogue::From_file(settings.config);
        store_ = Open_store(settings.database, options.log);
        // The settings' host and port replace whatever the options carried.
        options.host = settings.host;
        options.port = settings.port;
        server_ = std::make_unique<Services_server>(*store_, std::move(catalogue), std::move(options));
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return server_->Start(error);
}

// 0 until the server has bound its port.
int Services_process::port() const { return server_ ? server_->port() : 0; }

}  // namespace services
