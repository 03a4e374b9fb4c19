#pragma once
// The store a --database setting names: a postgresql:// URL is a PostgreSQL server, anything
// else a SQLite file.
#include <functional>
#include <memory>
#include <string>

#include "server/services/Services_store.h"

namespace services {

bool Is_postgres_url(const std::string& database);
// Throws with the reason when the database cannot be opened or reached.
std::unique_ptr<Services_store> Open_store(const std::string& database,
                                          const std::function<void(const std::string&)>& log);

}  // namespace services
