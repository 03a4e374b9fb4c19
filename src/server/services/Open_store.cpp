/*
 * Chooses the kind of store from the setting's prefix alone, without trying the database first.
 */
#include "server/services/Open_store.h"

#include "server/services/Postgres_store.h"
#include "server/services/Sqlite_store.h"

namespace services {

bool Is_postgres_url(const std::string& database)
{
    // Case matters, and so do the colon and slashes: a file named "postgres.db" goes to SQLite.
    return database.starts_with("postgresql://") || database.starts_with("postgres://");
}

std::unique_ptr<Services_store> Open_store(const std::string& database,
                                          const std::function<void(const std::string&)>& log)
{
    if (Is_postgres_url(database)) return std::make_unique<Postgres_store>(database, log);
    return std::make_unique<Sqlite_store>(database);
}

}  // namespace services
