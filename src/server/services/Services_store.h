#pragma once
// Where accounts, sign-ins and best times live. SQLite is the default; a server database can
// take over behind the same operations. Secrets arrive here already hashed.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace services {

struct Account {
    std::string player_id;
    std::string name;
};

// A place on a board: lower times rank higher; equal times keep the order they were set in.
struct Board_entry {
    std::int64_t rank = 0;
    std::string player_id;
    std::string name;
    std::int64_t time_ms = 0;
    bool has_ghost = false;  // its race left a ghost to download and race against
};

// What a verified race leaves with its time: the input log it was raced from and the ghost
// its replay recorded, both as the game wrote them.
struct Race_files {
    std::string log;    // empty: the time came without a log
    std::string ghost;  // empty: the replay left no ghost
};

enum class Race_file { log, ghost };

struct Report_result {
    bool improved = false;  // false: the stored best was already as fast or faster
    Board_entry best;       // the player's best after the report, with its rank
};

class Services_store {
public:
    virtual ~Services_store() = default;

    virtual void Create_account(const Account& account, const std::string& device_key_hash, std::int64_t now) = 0;
    // The account whose device key has this hash, if the id matches too.
    virtual std::optional<Account> Account_by_device_key(const std::string& player_id,
                                                         const std::string& device_key_hash) = 0;

    virtual void Create_session(const std::string& token_hash, const std::string& player_id,
                                std::int64_t expires_at, std::int64_t now) = 0;
    // The signed-in account, unless the session is unknown or expired at `now`.
    virtual std::optional<Account> Account_by_session(const std::string& token_hash, std::int64_t now) = 0;
    virtual void Delete_session(const std::string& token_hash) = 0;

    // Keeps the faster of the stored best and this time, and with a new best its files (or none);
    // all in one transaction.
    virtual Report_result Report_time(const std::string& board, const std::string& player_id, std::int64_t time_ms,
                                      std::int64_t now, const Race_files& files = {}) = 0;
    // The file kept with the player's best on the board, if there is one.
    virtual std::optional<std::string> Entry_file(const std::string& board, const std::string& player_id,
                                                  Race_file which) = 0;
    virtual std::vector<Board_entry> Top(const std::string& board, int count) = 0;
    virtual std::optional<Board_entry> Entry_of(const std::string& board, const std::string& player_id) = 0;
    // The entries within `span` places above and below the player's, the player's included.
    virtual std::vector<Board_entry> Around(const std::string& board, const std::string& player_id, int span) = 0;
    virtual std::int64_t Entry_count(const std::string& board) = 0;
};

}  // namespace services
