#pragma once
// Runs the game: sets up the engine for this run, boots the first scene, and drives frames
// on a platform one at a time until the run's end (duration, script, or quit). The platform's
// own main owns the loop, so a browser can call Step from its frame callback.
#include <memory>

#include "app/CommandLine.h"
#include "app/Real_time_pacer.h"

namespace kv { class Platform; }
class ScriptRunner;

class GameApp {
public:
    explicit GameApp(CommandLine options);
    ~GameApp();
    // Sets up the engine and boots the first scene; 0, or the exit code of a run that cannot start.
    int Start(kv::Platform& platform);
    // One frame; false once the run is over (or a script failed).
    bool Step();
    // Screenshot, quit notification and report; returns the process exit code.
    int Finish();
    // Start, Step until done, Finish: the loop of the desktop and headless runs.
    int Run(kv::Platform& platform);

private:
    bool Should_stop() const;
    static bool Online_race();
    static bool Connected_or_connecting();
    void Jump_to_scene_once_menu_is_open();
    bool Write_report() const;
    bool Set_up_replay();

    CommandLine options_;
    kv::Platform* platform_ = nullptr;
    std::unique_ptr<ScriptRunner> script_;
    Real_time_pacer pacer_;
    bool scene_jump_done_ = false;
    double started_at_ = 0;
    long frames_ = 0;
    int exitCode_ = 0;
    std::string replay_dir_;  // made for a replay, removed with the app
};

// The default data folder: $XDG_DATA_HOME/korvane, else ~/.local/share/korvane.
std::string Default_data_dir();
