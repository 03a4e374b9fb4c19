/*
 * Loads the boards from JSON, then answers lookups and time checks from memory. From_file hands
 * its text to From_json, which checks each entry before building the catalogue, so one bad entry
 * fails the whole load. Refusal needs no catalogue, only a board such as Find returns.
 */
#include "server/services/Leaderboard_catalogue.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace services {

Leaderboard_catalogue Leaderboard_catalogue::From_json(const std::string& text)
{
    const auto json = nlohmann::json::parse(text);
    if (!json.contains("leaderboards") || !json["leaderboards"].is_array())
        throw std::runtime_error("no \"leaderboards\" list");
    std::vector<Leaderboard> boards;
    for (const auto& entry : json["leaderboards"]) {
        // A missing key or a wrong type throws here; only the scene may be left out, and is then
        // empty.
        Leaderboard board{entry.at("id").get<std::string>(), entry.at("track").get<std::string>(),
                          entry.at("minimum_time_ms").get<std::int64_t>(), entry.value("scene", std::string())};
        if (board.id.empty()) throw std::runtime_error("a leaderboard without an id");
        // A minimum strictly below the maximum leaves each loaded board a range of times that
        // Refusal accepts.
        if (board.minimum_time_ms <= 0 || board.minimum_time_ms >= Maximum_time_ms)
            throw std::runtime_error("leaderboard " + board.id + ": minimum_time_ms out of range");
        boards.push_back(std::move(board));
    }
    return Leaderboard_catalogue(std::move(boards));
}

Leaderboard_catalogue Leaderboard_catalogue::From_file(const std::string& path)
{
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    try {
        return From_json(text.str());
    } catch (const std::exception& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
}

// The pointer leads into boards_, so it must not outlive that list. Where two boards share an id,
// the first wins.
const Leaderboard* Leaderboard_catalogue::Find(const std::string& id) const
{
    for (const auto& board : boards_)
        if (board.id == id) return &board;
    return nullptr;
}

std::optional<std::string> Leaderboard_catalogue::Refusal(const Leaderboard& board, std::int64_t time_ms)
{
    if (time_ms < 0) return "a time cannot be negative";
    if (time_ms < board.minimum_time_ms)
        return "faster than three laps of " + board.track + " can be ridden (" + std::to_string(board.minimum_time_ms) +
               " ms)";
    // Both limits are themselves accepted: 3600000 ms passes, 3600001 does not.
    if (time_ms > Maximum_time_ms) return "longer than an hour";
    return std::nullopt;
}

}  // namespace services
