/*
 * Registers its routes in the constructor and serves them from a background thread until the
 * destructor stops and joins it. The test fills in entries and report statuses; the handlers
 * answer from these and note reports, download targets and requests for the test to read back.
 * Handlers run on the server's threads, so those lists are shared under one mutex and the test
 * gets copies. Install_client points a real client at the chosen port.
 */
#pragma once
// A stand-in for the game services' leaderboard routes on a free loopback port, answering
// from what the test puts in it: sign-in, the board page, score reports and the downloads of
// an entry's ghost and log. For the client's side alone: no store, no replays.
#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Files.h"
#include "sdk/gameservices/Http_client.h"

class Board_routes_on_loopback {
public:
    struct Entry {
        std::string player_id, name;
        std::int64_t score = 0;
        std::optional<bool> has_ghost;  // unset: the page leaves the field out
        kv::Files::Bytes ghost, log;    // empty: 404
    };

    Board_routes_on_loopback()
    {
        // Gives the same account to whoever asks and touches no shared state, so it takes no lock.
        server_.Post("/api/accounts", [](const httplib::Request&, httplib::Response& res) {
            Reply(res, 201, {{"player_id", "p-self"}, {"name", "Rider SELF"}, {"device_key", std::string(64, 'd')},
                             {"token", std::string(64, 't')}});
        });
        server_.Get(R"(/api/leaderboards/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            nlohmann::json entries = nlohmann::json::array();
            for (size_t i = 0; i < entries_.size(); ++i) {
                const Entry& e = entries_[i];
                // Rank is the position in the list as the test gave it, not worked out from the
                // scores: the first entry gets 1 even with the lowest score.
                nlohmann::json j{{"rank", i + 1}, {"player_id", e.player_id}, {"name", e.name}, {"score", e.score}};
                if (e.has_ghost) j["has_ghost"] = *e.has_ghost;
                entries.push_back(j);
            }
            Reply(res, 200, {{"id", req.matches[1]}, {"total", entries_.size()}, {"entries", entries}, {"player", nullptr}});
        });
        server_.Post(R"(/api/leaderboards/([^/]+)/scores)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            // Parsing with exceptions off turns a malformed body into a discarded value, so the
            // report is still recorded and answered.
            reports_.push_back(nlohmann::json::parse(req.body, nullptr, false));
            // Statuses are used up from the front until one is left, which then stays: {503, 200}
            // answers 503 once and 200 from then on. The list must hold at least one status, as
            // back() needs an element.
            const int status = report_statuses_.size() > 1 ? report_statuses_.front() : report_statuses_.back();
            if (report_statuses_.size() > 1) report_statuses_.erase(report_statuses_.begin());
            if (status == 200)
                Reply(res, 200, {{"accepted", true}, {"improved", true}, {"best", 1}, {"rank", 1}});
            else
                Reply(res, status, {{"error", status == 503 ? "the replay queue is full; try again later"
                                                            : "the replay was refused: the replay gives another time"}});
        });
        server_.Get(R"(/api/leaderboards/([^/]+)/entries/([^/]+)/(ghost|log))",
                    [this](const httplib::Request& req, httplib::Response& res) {
                        std::lock_guard lock(mutex_);
                        // Noted before the lookup, so downloads that end in 404 count too.
                        downloads_.push_back(req.target);
                        for (const Entry& e : entries_) {
                            const kv::Files::Bytes& file = req.matches[3] == "ghost" ? e.ghost : e.log;
                            // An empty file is passed over like another player's entry, so both
                            // cases fall through to the 404 below.
                            if (e.player_id != req.matches[2] || file.empty()) continue;
                            res.set_content(std::string(file.begin(), file.end()), "application/octet-stream");
                            return;
                        }
                        Reply(res, 404, {{"error", "no " + std::string(req.matches[3]) + " for this entry"}});
                    });
        server_.set_logger([this](const httplib::Request& req, const httplib::Response&) {
            std::lock_guard lock(mutex_);
            requests_.push_back(req.method + " " + req.path);
        });
        // Binding comes before the thread starts, so the port is known before anything listens on
        // it. The wait after that holds the constructor until the server runs, so a client can
        // connect at once.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Board_routes_on_loopback()
    {
        // stop() makes listen_after_bind() return, which lets the join finish; the thread must end
        // before the members it uses are destroyed.
        server_.stop();
        thread_.join();
    }

    int port() const { return port_; }
    void Set_entries(std::vector<Entry> entries)
    {
        std::lock_guard lock(mutex_);
        entries_ = std::move(entries);
    }
    // In turn, the last one for every report after.
    void Answer_reports_with(std::vector<int> statuses)
    {
        std::lock_guard lock(mutex_);
        report_statuses_ = std::move(statuses);
    }
    std::vector<nlohmann::json> Reports() const
    {
        std::lock_guard lock(mutex_);
        return reports_;
    }
    // Every request so far, as "METHOD path".
    std::vector<std::string> Requests() const
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::vector<std::string> Downloads() const
    {
        std::lock_guard lock(mutex_);
        return downloads_;
    }

    gameservices::Http_client& Install_client(const std::string& data_folder) const
    {
        gameservices::Client_configuration configuration;
        configuration.port = port_;
        configuration.data_folder = data_folder;
        configuration.report_retry_seconds = 0.01f;
        auto client = std::make_unique<gameservices::Http_client>(configuration);
        // Taken before the move empties the pointer; the reference is good only while the
        // installed client exists.
        auto& installed = *client;
        gameservices::Install(std::move(client));
        return installed;
    }

private:
    static void Reply(httplib::Response& res, int status, const nlohmann::json& body)
    {
        res.status = status;
        res.set_content(body.dump(), "application/json");
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    std::vector<int> report_statuses_{200};
    std::vector<nlohmann::json> reports_;
    std::vector<std::string> downloads_;
    std::vector<std::string> requests_;
};
