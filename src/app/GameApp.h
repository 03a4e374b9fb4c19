#pragma once
// Runs the game: sets up the engine for this run, boots the first scene, and drives frames
// on a platform until the run's end (duration, script, or quit).
#include <memory>

#include "app/CommandLine.h"
#include "app/Real_time_pacer.h"

namespace kv { class Platform; }
class ScriptRunner;

class GameApp {
public:
    explicit GameApp(CommandLine options);
    ~GameApp();
    // Returns the process exit code.
    int Run(kv::Platform& platform);

private:
    bool Should_stop() const;
    static bool Online_race();
    void Jump_to_scene_once_menu_is_open();
    bool Write_report() const;

    CommandLine options_;
    std::unique_ptr<ScriptRunner> script_;
    Real_time_pacer pacer_;
    bool scene_jump_done_ = false;
    double started_at_ = 0;
    long frames_ = 0;
};

// The default data folder: $XDG_DATA_HOME/korvane, else ~/.local/share/korvane.
std::string Default_data_dir();
