#pragma once
// A headless game in a fresh data folder: the game's scenes registered, frames stepped on a
// virtual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"

class Game_manager;

class Game_fixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new run of the game on the same data folder.
    void Restart();
    // Loads the first scene as the game does at start-up and runs its first frame.
    void Boot();
    void Frames(int n);
    void Seconds(float s);
    // Runs frames until the scene is active (at most `timeout` seconds); false if it never is.
    bool Run_until_scene(const std::string& scene, float timeout = 10);
    Game_manager* Manager() const;
    std::string Data_path(const std::string& file) const { return (dir_ / file).string(); }
    void Write_file(const std::string& file, const kv::Files::Bytes& bytes) const;

    static constexpr float Frame_time = 1.0f / 60.0f;

private:
    std::filesystem::path dir_;
};
