#pragma once
// The leaderboards the service keeps: one per track, with the identifier the game reports to,
// the track's name for the web page, and the fastest time a race on it could possibly take.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace services {

struct Leaderboard {
    std::string id;
    std::string track;
    std::int64_t minimum_time_ms = 0;
    // The game's scene raced for this board, which a replayed log must name.
    std::string scene;
};

class Leaderboard_catalogue {
public:
    // No race takes longer than this; a longer time is a broken clock or a forgery.
    static constexpr std::int64_t Maximum_time_ms = 60 * 60 * 1000;

    // Reads the "leaderboards" list of the game's configuration; throws with the reason when
    // the list is missing or wrong.
    static Leaderboard_catalogue From_json(const std::string& text);
    static Leaderboard_catalogue From_file(const std::string& path);
    explicit Leaderboard_catalogue(std::vector<Leaderboard> boards) : boards_(std::move(boards)) {}

    const std::vector<Leaderboard>& boards() const { return boards_; }
    const Leaderboard* Find(const std::string& id) const;
    // Why the time cannot be a real race on this board, or nothing when it can.
    static std::optional<std::string> Refusal(const Leaderboard& board, std::int64_t time_ms);

private:
    std::vector<Leaderboard> boards_;
};

}  // namespace services
