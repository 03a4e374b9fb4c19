#pragma once
// The databases the game services run on. What a player sees must not depend on which one, so
// the same cases run once on each; PostgreSQL's are skipped, saying why, where it is missing.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/Postgres_instance.h"

namespace services_test {

enum class Back_end { sqlite, postgresql };

inline void PrintTo(Back_end b, std::ostream* out) { *out << (b == Back_end::sqlite ? "SQLite" : "PostgreSQL"); }

inline std::string Back_end_name(const testing::TestParamInfo<Back_end>& info)
{
    return info.param == Back_end::sqlite ? "Sqlite" : "Postgresql";
}

inline auto All_back_ends() { return testing::Values(Back_end::sqlite, Back_end::postgresql); }

// A fresh database: `sqlite_file` itself, or a new database on the tests' own PostgreSQL
// server; empty with the reason when that server cannot run here.
inline std::string New_database(Back_end back_end, const std::string& sqlite_file, std::string& why_not)
{
    if (back_end == Back_end::sqlite) return sqlite_file;
    auto* postgres = korvane_test::Postgres_instance::Shared(why_not);
    return postgres ? postgres->New_database() : std::string();
}

}  // namespace services_test
