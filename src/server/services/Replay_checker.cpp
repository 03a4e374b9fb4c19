/*
 * Runs a submitted log through the replay program and turns the result into a verdict. Check takes
 * a worker slot, makes a private folder, writes the log there, starts the child and passes its
 * JSON report to Judge, which compares track and time with the claim. Failing to start the child
 * or to read its report gives unavailable; a replay that disagrees, crashes or exceeds a limit
 * gives refused. The folder belongs to a scoped object, so it is removed on every return after it
 * is made.
 */
#include "server/services/Replay_checker.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "server/services/Capped_process.h"

namespace services {

namespace {

namespace fs = std::filesystem;
using Outcome = Replay_verdict::Outcome;

// Far more than a report or a ghost of a race under an hour needs.
constexpr std::uintmax_t Max_report_bytes = 1 << 20;
// A larger ghost is dropped but does not change the verdict: Read_file gives nothing and Ghost
// turns that into an empty string.
constexpr std::uintmax_t Max_ghost_bytes = 4 << 20;

Replay_verdict Verdict(Outcome outcome, std::string reason) { return {outcome, std::move(reason), {}}; }

// A folder only this replay uses, gone with everything in it when the check ends.
class Private_folder {
public:
    // Failure does not throw; path_ stays empty, and Check must test for that before using the
    // folder.
    explicit Private_folder(const std::string& parent)
    {
        std::error_code error;
        // An absolute base keeps the paths given to the child valid whatever directory it runs in.
        const fs::path base = fs::absolute(parent.empty() ? fs::temp_directory_path(error) : fs::path(parent), error);
        // mkdtemp writes the chosen name over the six X's in place, so it needs a string it can
        // modify.
        std::string pattern = (base / "korvane_replay_XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;  // made for this user alone (0700)
    }
    ~Private_folder()
    {
        // The error_code form is used because an exception leaving a destructor would end the
        // process.
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    // A copy would remove the folder while the first object still used it.
    Private_folder(const Private_folder&) = delete;
    Private_folder& operator=(const Private_folder&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

bool Write_new_file(const fs::path& path, const std::string& bytes)
{
    // O_EXCL makes the call fail if the name exists already, even as a link.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t written = 0;
    // write may take fewer bytes than asked, so the loop goes on from where it stopped.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    // close comes first in the condition, so the descriptor is released even after a short write.
    return ::close(fd) == 0 && written == bytes.size();
}

// A regular file's bytes (no link followed), or nothing when it is missing or too big.
std::optional<std::string> Read_file(const fs::path& path, std::uintmax_t max_bytes)
{
    std::error_code error;
    // symlink_status looks at the link itself, not its target. A failed file_size returns the
    // largest possible value, so it counts as too big.
    if (!fs::is_regular_file(fs::symlink_status(path, error)) || fs::file_size(path, error) > max_bytes || error)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (!in && !in.eof()) return std::nullopt;
    return bytes;
}

// The ghost the replay recorded, if the report names one inside the replay's own data folder.
std::string Ghost(const nlohmann::json& report, const fs::path& data)
{
    const auto& race = report.value("race", nlohmann::json::object());
    // The contains test has to come first: on a const object, operator[] requires the key to
    // exist.
    if (!race.is_object() || !race.contains("ghost_file") || !race["ghost_file"].is_string()) return {};
    const fs::path ghost = fs::path(race["ghost_file"].get<std::string>()).lexically_normal();
    // Only files directly in `data` pass. data/a.dat does, while data/../race.dat normalises to a
    // path in the folder above and is turned down. The comparison is textual, so `data` must
    // arrive normalised.
    if (ghost.parent_path() != data) return {};
    return Read_file(ghost, Max_ghost_bytes).value_or(std::string());
}

// What the replay's report says of the log.
Replay_verdict Judge(const nlohmann::json& report, const fs::path& data, const std::string& scene,
                     std::int64_t claimed_ms)
{
    // value() falls back only when the key is missing; a field of the wrong type throws, which
    // Check catches.
    const auto& replay = report.value("replay", nlohmann::json::object());
    if (!replay.is_object()) return Verdict(Outcome::unavailable, "the replay's report has no verdict");
    if (!replay.value("accepted", false)) {
        const std::string reason = replay.value("reason", std::string());
        return Verdict(Outcome::refused, reason.empty() ? "the replay did not confirm the race" : reason);
    }
    const std::string track = replay.value("track", std::string());
    if (track != scene) return Verdict(Outcome::refused, "the log is a race of " + track + ", not of this board's track");
    // A missing total becomes -1, so it is not mistaken for a time of 0.
    const std::int64_t total_ms = replay.value("total_ms", std::int64_t{-1});
    if (total_ms != claimed_ms)
        return Verdict(Outcome::refused, "the replay's time is " + std::to_string(total_ms) + " ms, not the reported " +
                                             std::to_string(claimed_ms) + " ms");
    // The log is left empty here; Check fills it in once the exit code has been accepted too.
    return {Outcome::accepted, {}, {{}, Ghost(report, data)}};
}

}  // namespace

// slots_ reads options_, not the moved-from parameter, so options_ must stay declared before
// slots_.
Replay_checker::Replay_checker(Replay_options options)
    : options_(std::move(options)), slots_(options_.workers, options_.queue)
{
}

Replay_verdict Replay_checker::Check(const std::string& log, const std::string& scene, std::int64_t claimed_ms)
{
    // Taken before any disk work, so a busy answer leaves nothing to clean up.
    const Worker_slots::Slot slot = slots_.Take();
    if (!slot) return Verdict(Outcome::busy, "every replay worker is busy");

    const Private_folder folder(options_.temp_dir);
    if (folder.path().empty()) return Verdict(Outcome::unavailable, "no folder for the replay");
    const fs::path log_file = folder.path() / "race.dat", report_file = folder.path() / "report.json",
                   data = folder.path() / "data";
    std::error_code error;
    if (!Write_new_file(log_file, log) || !fs::create_directory(data, error))
        return Verdict(Outcome::unavailable, "the log cannot be written for the replay");

    const Process_outcome run = Run_capped_process(
        {options_.program, "--headless", "--replay", log_file.string(), "--report", report_file.string(), "--data-dir",
         data.string()},
        folder.path().string(), {options_.cpu_ms, options_.wall_ms});
    using End = Process_outcome::End;
    switch (run.end) {
    case End::not_started: return Verdict(Outcome::unavailable, run.error);
    case End::over_cpu:
        return Verdict(Outcome::refused, "the replay ran over its CPU time of " + std::to_string(options_.cpu_ms) + " ms");
    case End::over_wall:
        return Verdict(Outcome::refused, "the replay ran over its time of " + std::to_string(options_.wall_ms) + " ms");
    case End::killed_by_signal:
        return Verdict(Outcome::refused, "the replay crashed (signal " + std::to_string(run.code) + ")");
    case End::exited: break;
    }
    // With exceptions off, bad JSON parses to a discarded value. That, the null of a missing or
    // oversized report, and JSON of another kind all fail the one is_object test.
    const auto text = Read_file(report_file, Max_report_bytes);
    const auto report = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!report.is_object())
        return Verdict(Outcome::unavailable,
                       options_.program + " wrote no report (exit code " + std::to_string(run.code) + ")");
    Replay_verdict verdict;
    try {
        verdict = Judge(report, data.lexically_normal(), scene, claimed_ms);
    } catch (const nlohmann::json::exception& e) {
        return Verdict(Outcome::unavailable, std::string("the replay's report cannot be read: ") + e.what());
    }
    // The game confirms a race only with a clean exit as well.
    if (verdict.outcome == Outcome::accepted && run.code != 0)
        return Verdict(Outcome::refused, "the replay ended with exit code " + std::to_string(run.code));
    if (verdict.outcome == Outcome::accepted) verdict.files.log = log;
    return verdict;
}

}  // namespace services
