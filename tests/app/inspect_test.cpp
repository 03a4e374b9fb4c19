/*
 * Writes good, odd and damaged files to a temporary folder, runs Inspect_file on each and checks
 * its exit code and what it printed. The code is 0 when the contents could be shown, 1 when they
 * are not a readable record, and 2 when the path cannot be read as a file at all.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Inspect_file.h"
#include "engine/core/Record.h"
#include "race/Race_input.h"

namespace {

// The name holds the running test and the process id, so parallel runs keep apart. It needs a
// running test, since current_test_info() is null outside one.
std::filesystem::path Folder()
{
    auto dir = std::filesystem::temp_directory_path() /
               ("korvane_inspect_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace

TEST(Inspect, FilesThatAreNotRecordsNeverAbortIt)
{
    auto dir = Folder();
    kv::RecordWriter w("PlayerData");
    w.String("Game_version_code", "8\xff\xfe");  // not UTF-8
    w.Int("Co\xc3ins", 5);                       // a cut-off sequence in a name
    // The temporary stream closes at the end of the statement, so the bytes are on disk before
    // Inspect_file reads them.
    std::ofstream(dir / "odd.dat", std::ios::binary).write(reinterpret_cast<const char*>(w.bytes().data()),
                                                            static_cast<std::streamsize>(w.bytes().size()));
    std::ofstream(dir / "junk.dat") << "not a record";
    // An input log, whole and cut short.
    Race_input log;
    log.Track = "Track_3";
    log.Fixed_step = 0.02f;
    log.Total_time = 1;
    // Equal neighbours are stored as runs: steering 0.5, 0.5, 0.25 gives Steering_runs 2 and 1.
    log.Steps = {{3000, 0.5f}, {3000, 0.5f}, {-12000, 0.25f}};
    auto packed = log.Serialize();
    std::ofstream(dir / "race_input.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
    // Flips four bits of the middle byte; the length stays right, so the damage has to be noticed
    // from the contents.
    packed[packed.size() / 2] ^= 0x55;
    std::ofstream(dir / "race_input_damaged.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));

    struct Case { std::string file; int code; const char* prints; } cases[] = {
        {(dir / "odd.dat").string(), 0, "\"Game_version_code\": \"8\xef\xbf\xbd\xef\xbf\xbd\""},
        {(dir / "junk.dat").string(), 1, "is not a readable record"},
        {(dir / "race_input.dat").string(), 0, "\"Throttle\": [\n      3000.0,\n      -12000.0\n    ],\n    \"Steering_runs\": [\n      2,\n      1\n    ]"},
        {(dir / "race_input_damaged.dat").string(), 1, "race_input_damaged.dat is not a readable record"},
        {dir.string(), 2, "it is a folder, not a file"},
        {(dir / "missing.dat").string(), 2, "No such file or directory"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int code = Inspect_file(c.file);
        std::string said = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.code) << c.file;
        EXPECT_NE(said.find(c.prints), std::string::npos) << said;
    }
    std::filesystem::remove_all(dir);
}
