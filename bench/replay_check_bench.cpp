// A reported time checked as the game services check it: the rider bot's three-lap race on a
// track, raced again by the game's own program in a capped child process. Per verified race:
// the child's CPU time (boot, track build and the race itself), the server's own CPU time
// around it, and race seconds per CPU second of the child.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "game/Race_score.h"
#include "server/services/Replay_checker.h"

namespace {

namespace fs = std::filesystem;

// A race is first recorded by running the game program as a child process, which leaves an input
// log and a JSON report; the two become the log and score handed to the checker on each iteration.
// CPU time is read before and after each check, separately for this process and for its finished
// children, and the differences are summed into the counters. The recording must be finished and
// waited for before the first reading, or its cost would be counted as a check.
struct Recorded_race {
    std::string log;
    std::int64_t score = 0;
};

// A file that cannot be opened gives an empty string, which the callers take as a failed
// recording.
std::string Bytes_of(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

fs::path Bench_dir() { return fs::temp_directory_path() / ("korvane_replay_check_bench_" + std::to_string(::getpid())); }

Recorded_race Record(const std::string& track)
{
    const fs::path data = Bench_dir() / track;
    const std::string report = (Bench_dir() / (track + ".json")).string();
    fs::create_directories(Bench_dir());
    const pid_t pid = fork();
    if (pid == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        // Returns only if the program could not be started. The child then leaves through _exit,
        // which runs no exit handlers and does not flush the output buffers copied from the
        // parent.
        execl(KORVANE_GAME_PATH, KORVANE_GAME_PATH, "--headless", "--scene", track.c_str(), "--autopilot", "--data-dir",
              data.c_str(), "--report", report.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    // The exit status is not looked at; the report decides whether the race counts. Waiting also
    // moves the child's CPU time into the children's total before any measurement starts.
    waitpid(pid, &status, 0);
    // With exceptions turned off, a missing or broken report parses to a discarded value, which is
    // not an object, so an empty race is returned.
    const auto race = nlohmann::json::parse(Bytes_of(report), nullptr, false);
    if (!race.is_object()) return {};
    return {Bytes_of(data / ("race_input_" + track + "v8.dat")), Race_score_ms(race["race"]["total_time"].get<float>())};
}

// The system adds a child here only once it has ended and been waited for, so a check's cost shows
// up only if its child is reaped before the second reading.
double Children_cpu_seconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Covers all threads of this process, but not its children.
double Own_cpu_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void BM_VerifiedRace(benchmark::State& state)
{
    const std::string track = "Track_" + std::to_string(state.range(0));
    const Recorded_race race = Record(track);
    if (race.log.empty()) {
        state.SkipWithError("the rider bot's race was not recorded");
        return;
    }
    services::Replay_options options;
    options.program = KORVANE_GAME_PATH;
    options.workers = 1;
    // Both limits are in milliseconds: 20 s of CPU time and 60 s on the wall clock.
    options.cpu_ms = 20000;
    options.wall_ms = 60000;
    options.temp_dir = Bench_dir().string();
    services::Replay_checker checker(options);

    double child_cpu = 0, own_cpu = 0, race_seconds = 0;
    for (auto _ : state) {
        const double child_before = Children_cpu_seconds(), own_before = Own_cpu_seconds();
        const services::Replay_verdict verdict = checker.Check(race.log, track, race.score);
        child_cpu += Children_cpu_seconds() - child_before;
        own_cpu += Own_cpu_seconds() - own_before;
        if (verdict.outcome != services::Replay_verdict::Outcome::accepted) state.SkipWithError(verdict.reason.c_str());
        // The score is in milliseconds, so 183450 adds 183.45 race seconds.
        race_seconds += static_cast<double>(race.score) / 1000;
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["replay_cpu_ms"] = child_cpu * 1000 / runs;
    state.counters["server_cpu_ms"] = own_cpu * 1000 / runs;
    state.counters["race_s_per_cpu_s"] = race_seconds / child_cpu;
    state.counters["log_kB"] = static_cast<double>(race.log.size()) / 1000;
    fs::remove_all(Bench_dir());
}
// One run per track, 1 to 5. Real time is used because the replay's work happens in a child,
// outside this process's own CPU clock.
BENCHMARK(BM_VerifiedRace)->DenseRange(1, 5)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
