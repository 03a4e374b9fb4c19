#pragma once
// A PostgreSQL server of a test's or a benchmark's own: initdb into a temporary folder,
// listening on a socket in that folder only (no TCP at all), stopped and removed at the end.
// Each user takes a fresh database on it.
#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "support/Free_port.h"

namespace korvane_test {

class Postgres_instance {
public:
    // Null with the reason when the server's programs are not installed or it will not start.
    static Postgres_instance* Shared(std::string& why_not)
    {
        static std::string error;
        static std::unique_ptr<Postgres_instance> instance = Start(error);
        why_not = error;
        return instance.get();
    }

    ~Postgres_instance()
    {
        Control("stop -m immediate");
        std::filesystem::remove_all(folder_);
    }

    // Stops and starts the server again, dropping every connection on it.
    bool Restart() { return Control("stop -m fast") && Control("start -w"); }

    // A URL to an empty database of its own; throws when it cannot be made.
    std::string New_database()
    {
        const std::string name = "test_" + std::to_string(++databases_);
        PGconn* admin = PQconnectdb(Url("postgres").c_str());
        PGresult* made = PQexec(admin, ("CREATE DATABASE " + name).c_str());
        const bool ok = PQresultStatus(made) == PGRES_COMMAND_OK;
        std::string message = PQerrorMessage(admin);
        PQclear(made);
        PQfinish(admin);
        if (!ok) throw std::runtime_error("cannot make a database: " + message);
        return Url(name);
    }

    std::string Url(const std::string& database) const
    {
        return "postgresql:///" + database + "?host=" + folder_.string() + "&port=" + std::to_string(port_) +
               "&user=korvane";
    }

private:
    static std::unique_ptr<Postgres_instance> Start(std::string& error)
    {
        const std::filesystem::path bin = Binaries();
        if (bin.empty()) {
            error = "PostgreSQL's initdb and pg_ctl are not installed (Debian: postgresql); PostgreSQL storage not tested";
            return nullptr;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "korvane_pg_XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            error = "no temporary folder for PostgreSQL";
            return nullptr;
        }
        auto instance = std::unique_ptr<Postgres_instance>(new Postgres_instance(bin, pattern));
        if (!instance->Init() || !instance->Control("start -w")) {
            error = "PostgreSQL would not start; its logs are in " + instance->folder_.string();
            instance->folder_.clear();
            instance.release();  // keeps the folder and its log for a look
            return nullptr;
        }
        return instance;
    }

    static std::filesystem::path Binaries()
    {
        std::filesystem::path newest;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
            if (std::filesystem::exists(entry.path() / "bin" / "pg_ctl") && entry.path() > newest) newest = entry.path();
        return newest.empty() ? newest : newest / "bin";
    }

    Postgres_instance(std::filesystem::path bin, std::filesystem::path folder)
        : bin_(std::move(bin)), folder_(std::move(folder)), port_(Free_loopback_port())
    {
    }

    // The server refuses to run as root; then it runs as Debian's postgres user.
    std::string As_owner(const std::string& command) const
    {
        return getuid() == 0 ? "runuser -u postgres -- " + command : command;
    }

    bool Init()
    {
        if (getuid() == 0 && std::system(("chown postgres " + folder_.string()).c_str()) != 0) return false;
        return std::system(As_owner(bin_.string() + "/initdb -N -A trust -U korvane -E UTF8 --locale=C -D " +
                                    (folder_ / "data").string() + " > " + (folder_ / "init.log").string() + " 2>&1")
                               .c_str()) == 0;
    }

    bool Control(const std::string& action)
    {
        const std::string options = "-k " + folder_.string() + " -p " + std::to_string(port_) +
                                    " -c listen_addresses='' -c fsync=off -c full_page_writes=off";
        return std::system(As_owner(bin_.string() + "/pg_ctl -s -D " + (folder_ / "data").string() + " -l " +
                                    (folder_ / "server.log").string() + " -o \"" + options + "\" " + action + " >/dev/null 2>&1")
                               .c_str()) == 0;
    }

    std::filesystem::path bin_, folder_;
    int port_;
    int databases_ = 0;
};

}  // namespace korvane_test
