#pragma once
// Drives a run from a small text script, one command a line:
//   wait S | wait scene NAME | click OBJECT | hold OBJECT | release OBJECT
//   slider OBJECT VALUE | toggle OBJECT on|off | dropdown OBJECT INDEX | type OBJECT TEXT
//   touch down|move|up X Y | tilt X Y Z | key down|up|press KEY
//   set Object/Component.Field VALUE | print Object/Component.Field
//   expect scene NAME | expect text OBJECT "TEXT" | expect field Object/Component.Field VALUE
//   expect log "LINE"
// Blank lines and lines starting with '#' are skipped.
#include <memory>
#include <string>
#include <vector>

#include "app/Script_parser.h"

class ScriptRunner {
public:
    using Command = Script_command;

    // Parses the whole script first, so a bad line stops the run before it starts.
    static std::unique_ptr<ScriptRunner> FromText(const std::string& text, std::string& error);
    static std::unique_ptr<ScriptRunner> FromFile(const std::string& path, std::string& error);

    void Before_frame();
    void After_frame();
    bool Done() const { return next_ >= commands_.size() && !waiting(); }
    bool Failed() const { return failed_; }

    // Seconds a `wait scene` waits before it fails.
    static constexpr double Scene_timeout = 60;

private:
    explicit ScriptRunner(std::vector<Command> commands) : commands_(std::move(commands)) {}
    // Runs one command; false when it has to wait.
    bool Execute(const Command& c);
    bool waiting() const { return wait_frames_ > 0 || wait_until_ > 0 || !wait_scene_.empty(); }
    void Fail(const Command& c, const std::string& why);
    int Finger_for(const std::string& object);

    std::vector<Command> commands_;
    size_t next_ = 0;
    bool failed_ = false;
    int wait_frames_ = 0;
    double wait_until_ = 0;
    std::string wait_scene_;
    double wait_scene_deadline_ = 0;
    const Command* waiting_command_ = nullptr;
    std::vector<std::string> held_;
};
