#include <gtest/gtest.h>

#include "engine/core/Files.h"
#include "race/Ghost_data.h"

using namespace kv;

// tests/fixtures/records/ghost.dat was written by an earlier build; a ghost saved then must
// still replay, and saving it again must not change a byte.
TEST(Ghost_file, AnOldGhostFileReadsAndWritesBackByteForByte)
{
    Files::Bytes old = *Files::Read(KORVANE_TEST_FIXTURES "/records/ghost.dat");
    Ghost_data read = Ghost_data::Deserialize(old);
    Ghost_data expected;
    expected.best_position_x = {1.5f, 2.25f, -3.0f};
    expected.best_position_y = {0.5f, 0.75f, 1.0f};
    expected.best_position_z = {-10.0f, -9.5f, -9.0f};
    expected.best_rotation_x = {0.0f, 0.01f, 0.02f};
    expected.best_rotation_y = {0.7071f, 0.7f, 0.69f};
    expected.best_rotation_z = {0.0f, -0.01f, -0.02f};
    expected.best_rotation_w = {0.7071f, 0.714f, 0.723f};
    EXPECT_EQ(read, expected);
    EXPECT_EQ(read.Serialize(), old);
}
