#include <gtest/gtest.h>

#include "engine/core/Engine.h"

// Every test starts with a fresh engine and a quiet log.
class FreshEngine : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        kv::Engine::Reset();
        kv::Log::SetEcho(false);
    }
    void OnTestEnd(const ::testing::TestInfo&) override { kv::Engine::Reset(); }
};

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshEngine);
    return RUN_ALL_TESTS();
}
