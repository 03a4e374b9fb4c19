#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Inspect_file.h"
#include "engine/core/Record.h"

namespace {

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
    std::ofstream(dir / "odd.dat", std::ios::binary).write(reinterpret_cast<const char*>(w.bytes().data()),
                                                            static_cast<std::streamsize>(w.bytes().size()));
    std::ofstream(dir / "junk.dat") << "not a record";

    struct Case { std::string file; int code; const char* prints; } cases[] = {
        {(dir / "odd.dat").string(), 0, "\"Game_version_code\": \"8\xef\xbf\xbd\xef\xbf\xbd\""},
        {(dir / "junk.dat").string(), 1, "is not a readable record"},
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
