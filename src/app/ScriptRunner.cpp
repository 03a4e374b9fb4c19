/*
 * Plays a parsed script into the engine: Before_frame runs commands until Execute returns false,
 * the caller ticks the frame, and After_frame counts it off a frame wait. At most one of the three
 * waits (clock time, scene, frames) is pending, because a command that sets one ends the batch.
 * Fail latches failed_, and from then on no further command runs.
 */
#include "app/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/Script_parser.h"
#include "app/Ui_driver.h"
#include "engine/core/Files.h"
#include "engine/core/Inspector.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace {

bool Is_number(const std::string& s)
{
    char* end = nullptr;
    std::strtod(s.c_str(), &end);
    // strtod stops at the first character it cannot use, so "3m" is refused. An empty text also
    // leaves end on the terminator, hence its own test.
    return !s.empty() && end && *end == '\0';
}

// Reports no errors itself: the texts passed here have already been through Is_float or Is_seconds
// in Parse_script.
float Float(const std::string& s) { return std::strtof(s.c_str(), nullptr); }

bool Same_value(const std::string& found, const std::string& expected)
{
    if (found == expected) return true;
    if (Is_number(found) && Is_number(expected)) {
        double a = std::strtod(found.c_str(), nullptr), b = std::strtod(expected.c_str(), nullptr);
        // The tolerance is absolute for small values and relative above 1: expecting 0.5 allows a
        // difference of 0.0001, expecting 2000 allows 0.2.
        return std::fabs(a - b) <= 1e-4 * std::max(1.0, std::fabs(b));
    }
    return false;
}

}  // namespace

std::unique_ptr<ScriptRunner> ScriptRunner::FromText(const std::string& text, std::string& error)
{
    auto commands = Parse_script(text, error);
    if (!commands) return nullptr;
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<ScriptRunner>(new ScriptRunner(std::move(*commands)));
}

std::unique_ptr<ScriptRunner> ScriptRunner::FromFile(const std::string& path, std::string& error)
{
    std::string why;
    auto bytes = kv::Files::Read(path, &why);
    if (!bytes) {
        error = "cannot read the script " + path + ": " + why;
        return nullptr;
    }
    return FromText(std::string(bytes->begin(), bytes->end()), error);
}

void ScriptRunner::Fail(const Command& c, const std::string& why)
{
    std::fprintf(stderr, "script line %d: %s\n", c.line, why.c_str());
    failed_ = true;
}

int ScriptRunner::Finger_for(const std::string& object)
{
    // Script touches use finger 0; each held widget gets a finger of its own.
    auto it = std::find(held_.begin(), held_.end(), object);
    if (it == held_.end()) it = held_.insert(held_.end(), object);
    // Names stay in held_ for the whole run, so a release finds the finger of its hold: hold A,
    // hold B, release A use 10, 11, 10.
    return 10 + static_cast<int>(it - held_.begin());
}

void ScriptRunner::Before_frame()
{
    double now = kv::Time::unscaledTimeAsDouble();
    if (wait_until_ > 0) {
        // The small margin keeps rounding in the clock from costing one more frame.
        if (now + 1e-9 < wait_until_) return;
        wait_until_ = 0;
    }
    if (!wait_scene_.empty()) {
        if (kv::SceneManager::activeSceneName() != wait_scene_) {
            if (now > wait_scene_deadline_) {
                Fail(*waiting_command_, "timed out waiting for scene " + wait_scene_ + "; the active scene is " +
                                            kv::SceneManager::activeSceneName());
                // Cleared so that waiting() no longer counts a wait that has failed.
                wait_scene_.clear();
            }
            return;
        }
        wait_scene_.clear();
    }
    if (wait_frames_ > 0) return;
    while (!failed_ && next_ < commands_.size()) {
        // next_ moves on before the command runs, so a command that waits is not run again when
        // its wait ends.
        const Command& c = commands_[next_++];
        if (!Execute(c)) return;
    }
}

void ScriptRunner::After_frame()
{
    // A click before frame 5 sets 2; frame 5 leaves 1, frame 6 leaves 0, and the next command runs
    // before frame 7.
    if (wait_frames_ > 0) --wait_frames_;
}

bool ScriptRunner::Execute(const Command& c)
{
    const auto& a = c.args;
    std::string error;
    double now = kv::Time::unscaledTimeAsDouble();
    if (c.verb == "wait") {
        if (a[0] == "scene") {
            wait_scene_ = a[1];
            wait_scene_deadline_ = now + Scene_timeout;
            // The pointer stays valid because commands_ is not changed after construction.
            waiting_command_ = &c;
        } else {
            wait_until_ = now + Float(a[0]);
            // `wait 0` leaves nothing pending, yet still ends this batch, so the next command runs
            // a frame later.
            if (wait_until_ <= now) wait_until_ = 0;
        }
        return false;
    }
    if (c.verb == "set") {
        if (!kv::WriteFieldByPath(a[0], a[1], error)) Fail(c, error);
        return true;
    }
    if (c.verb == "print") {
        auto value = kv::ReadFieldByPath(a[0], error);
        if (!value) Fail(c, error);
        else std::printf("%s = %s\n", a[0].c_str(), value->c_str());
        std::fflush(stdout);
        return true;
    }
    if (c.verb == "tilt") {
        kv::InputFeed::SetAcceleration({Float(a[0]), Float(a[1]), Float(a[2])});
        return true;
    }
    if (c.verb == "touch") {
        kv::Vector2 p{Float(a[1]), Float(a[2])};
        if (a[0] == "down") kv::InputFeed::TouchDown(0, p);
        else if (a[0] == "move") kv::InputFeed::TouchMove(0, p);
        else kv::InputFeed::TouchUp(0, p);
        // Each touch gets a frame of its own, so a down and the up on the next line never fall
        // into the same one.
        wait_frames_ = 1;
        return false;
    }
    if (c.verb == "key") {
        kv::KeyCode key = *kv::KeyFromName(a[1]);
        // "press" passes both tests and feeds down and up before the same frame.
        if (a[0] != "up") kv::InputFeed::KeyDown(key);
        if (a[0] != "down") kv::InputFeed::KeyUp(key);
        wait_frames_ = a[0] == "press" ? 2 : 1;
        return false;
    }
    // Checks do not wait: they judge the state as it is now, and several in a row see the same
    // moment. Fields compare with a numeric tolerance, texts exactly.
    if (c.verb == "expect") {
        if (a[0] == "scene") {
            if (kv::SceneManager::activeSceneName() != a[1])
                Fail(c, "expected scene " + a[1] + ", found " + kv::SceneManager::activeSceneName());
        } else if (a[0] == "log") {
            if (!kv::Log::Contains(a[1])) Fail(c, "expected the log line \"" + a[1] + "\", which was not written");
        } else if (a[0] == "field") {
            auto value = kv::ReadFieldByPath(a[1], error);
            if (!value) Fail(c, error);
            else if (!Same_value(*value, a[2])) Fail(c, "expected " + a[1] + " = " + a[2] + ", found " + *value);
        } else if (a[0] == "text") {
            auto text = Ui_driver::Text_of(a[1], error);
            if (!text) Fail(c, error);
            else if (*text != a[2]) Fail(c, "expected the text of " + a[1] + " to be \"" + a[2] + "\", found \"" + *text + "\"");
        }
        return true;
    }
    // Widget commands.
    bool ok = true;
    if (c.verb == "click") ok = Ui_driver::Click(a[0], Finger_for(a[0]), error);
    else if (c.verb == "hold") ok = Ui_driver::Press(a[0], Finger_for(a[0]), error);
    else if (c.verb == "release") ok = Ui_driver::Release(a[0], Finger_for(a[0]), error);
    else if (c.verb == "slider") ok = Ui_driver::Set_slider(a[0], Float(a[1]), error);
    else if (c.verb == "toggle") ok = Ui_driver::Set_toggle(a[0], a[1] == "on", error);
    else if (c.verb == "dropdown") ok = Ui_driver::Set_dropdown(a[0], std::atoi(a[1].c_str()), error);
    else if (c.verb == "type") ok = Ui_driver::Type(a[0], a[1], error);
    if (!ok) {
        Fail(c, error);
        // True although it failed: the loop in Before_frame stops on failed_.
        return true;
    }
    // A click needs a frame for the press and one for the release.
    wait_frames_ = c.verb == "click" ? 2 : 1;
    return false;
}
