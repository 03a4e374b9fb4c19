/*
 * Brings a loaded player record into a shape the game can use and reports the changes as lines of
 * text. Repair_player_record drives a small helper whose methods each test one kind of rule, note
 * the bad value and then overwrite it in place. List lengths are settled first, so that entries
 * taken from the fallback pass through the value checks too, and because the range of the selected
 * bike depends on the repaired length of Owned_bikes.
 */
#include "game/Player_record_check.h"

#include <algorithm>
#include <cmath>

namespace {

// Below this the game cannot be ridden; above it no phone shows the frames.
constexpr int Min_fps = 15, Max_fps = 240;
constexpr int Best_rank = 1, Worst_rank = 5, Max_points = 500;

// Keeps a reference to the caller's list of lines, so that list must outlive this object.
class Repairs {
public:
    explicit Repairs(std::vector<std::string>& lines) : lines_(lines) {}

    // Entries that both lists have keep their loaded value: with 3 loaded and a fallback of 5,
    // entries 0 to 2 stay and 3 and 4 come from the fallback; with 7 loaded, the last two are
    // dropped.
    template <class T>
    void Length(const char* name, std::vector<T>& list, const std::vector<T>& fallback)
    {
        if (list.size() == fallback.size()) return;
        Note(name, std::to_string(list.size()) + " entries, the game has " + std::to_string(fallback.size()));
        const size_t kept = std::min(list.size(), fallback.size());
        list.resize(kept);
        list.insert(list.end(), fallback.begin() + static_cast<long>(kept), fallback.end());
    }

    // Both ends count as inside. The replacement is not tested, so the caller has to pass one that
    // fits.
    void Range(const char* name, int& value, int lo, int hi, int replacement)
    {
        if (value >= lo && value <= hi) return;
        Note(name, std::to_string(value) + " is outside " + std::to_string(lo) + " to " + std::to_string(hi));
        value = replacement;
    }

    void Not_negative(const char* name, int& value)
    {
        if (value >= 0) return;
        Note(name, std::to_string(value) + " is negative");
        value = 0;
    }

    void Times(const char* name, std::vector<float>& times)
    {
        for (float& t : times) {
            // Infinity would pass the sign test alone, so isfinite is needed to catch it.
            if (std::isfinite(t) && t >= 0) continue;
            Note(name, "a time of " + std::to_string(t) + " s");
            t = 0;  // no time recorded yet
        }
    }

    void Counters(const char* name, std::vector<int>& counters)
    {
        for (int& c : counters) Not_negative(name, c);
    }

    // Flags are written as 0 or 1; another value is read back as the game reads it.
    void Flags(const char* name, std::vector<int>& flags, bool set_when_not_zero)
    {
        for (int& f : flags) {
            if (f == 0 || f == 1) continue;
            Note(name, "a flag of " + std::to_string(f));
            f = set_when_not_zero ? 1 : 0;
        }
    }

private:
    void Note(const char* name, const std::string& what) { lines_.push_back(std::string(name) + ": " + what); }
    std::vector<std::string>& lines_;
};

}  // namespace

std::vector<std::string> Repair_player_record(PlayerData& d, const PlayerData& f)
{
    std::vector<std::string> lines;
    Repairs r(lines);
    r.Length("Best_lap_time", d.Best_lap_time, f.Best_lap_time);
    r.Length("Best_total_time", d.Best_total_time, f.Best_total_time);
    r.Length("Owned_bikes", d.Owned_bikes, f.Owned_bikes);
    r.Length("Owned_tracks", d.Owned_tracks, f.Owned_tracks);
    r.Length("Challenges_accomplished", d.Challenges_accomplished, f.Challenges_accomplished);
    r.Length("Track_played_counter", d.Track_played_counter, f.Track_played_counter);

    r.Times("Best_lap_time", d.Best_lap_time);
    r.Times("Best_total_time", d.Best_total_time);
    // The menus test ownership with == 1 and a claimed challenge with != 0.
    r.Flags("Owned_bikes", d.Owned_bikes, false);
    r.Flags("Owned_tracks", d.Owned_tracks, false);
    r.Flags("Challenges_accomplished", d.Challenges_accomplished, true);
    r.Counters("Track_played_counter", d.Track_played_counter);

    // Bikes count from 1, so the length of the list is also the last valid number: 11 entries
    // allow 1 to 11.
    r.Range("Selected_bike_color", d.Selected_bike_color, 1, static_cast<int>(d.Owned_bikes.size()), f.Selected_bike_color);
    r.Range("Target_fps", d.Target_fps, Min_fps, Max_fps, f.Target_fps);
    r.Range("Multiplayer_rank", d.Multiplayer_rank, Best_rank, Worst_rank, f.Multiplayer_rank);
    // Moved to the nearer end instead of reset, so 730 becomes 500 and -20 becomes 0.
    r.Range("Multiplayer_points", d.Multiplayer_points, 0, Max_points, std::clamp(d.Multiplayer_points, 0, Max_points));
    // The list holds pointers because its elements are copies, and the repair has to reach the
    // record itself.
    for (auto [name, value] : {std::pair<const char*, int*>{"Coins", &d.Coins},
                               {"Loot_box_count", &d.Loot_box_count},
                               {"Opened_lootboxes", &d.Opened_lootboxes},
                               {"Multiplayer_tokens", &d.Multiplayer_tokens},
                               {"Interstitial_ad_counter", &d.Interstitial_ad_counter},
                               {"Multiplayer_wins", &d.Multiplayer_wins},
                               {"Multiplayer_losses", &d.Multiplayer_losses}})
        r.Not_negative(name, *value);
    return lines;
}
