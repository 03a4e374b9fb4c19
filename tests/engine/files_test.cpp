/*
 * Exercises reading a file and moving one aside, using real files in the system's temporary
 * folder. A helper gives the running test an empty folder of its own, which the test removes at
 * its end. Failures are expected back as return values, with a reason text in the case of reading.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Files.h"

using namespace kv;

namespace {

// The test's name and the process id make the path distinct, so runs in parallel processes do not
// share files.
std::filesystem::path Folder()
{
    auto dir = std::filesystem::temp_directory_path() /
               ("korvane_files_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(::getpid()));
    // A leftover from an earlier process with the same id would otherwise upset the expected
    // names.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace

TEST(Files, ReadErrorsAreAnswersNotExceptions)
{
    auto dir = Folder();
    std::ofstream(dir / "plain") << "abc";
    struct Case { std::filesystem::path path; const char* why; } cases[] = {
        {dir, "it is a folder, not a file"},
        {dir / "missing", "No such file or directory"},
        {"/dev/null/x", "Not a directory"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(Files::Read(c.path.string(), &why)) << c.path;
        EXPECT_EQ(why, c.why) << c.path;
    }
    EXPECT_EQ(Files::Read((dir / "plain").string()), (Files::Bytes{'a', 'b', 'c'}));
    std::filesystem::remove_all(dir);
}

TEST(Files, SetAsideNeverOverwritesAnEarlierCopy)
{
    auto dir = Folder();
    const std::string file = (dir / "save.dat").string();
    for (char c : {'1', '2', '3'}) {
        std::ofstream(file) << c;
        auto aside = Files::SetAside(file, ".damaged");
        ASSERT_TRUE(aside);
        // The first copy is save.dat.damaged; the second takes the suffix -2, not -1.
        EXPECT_EQ(*aside, file + (c == '1' ? ".damaged" : std::string(".damaged-") + c));
        EXPECT_FALSE(Files::Exists(file));
    }
    for (auto [name, content] : {std::pair{".damaged", '1'}, {".damaged-2", '2'}, {".damaged-3", '3'}})
        EXPECT_EQ(Files::Read(file + name), Files::Bytes{static_cast<unsigned char>(content)}) << name;
    EXPECT_FALSE(Files::SetAside(file, ".damaged")) << "nothing left to move";
    std::filesystem::remove_all(dir);
}
