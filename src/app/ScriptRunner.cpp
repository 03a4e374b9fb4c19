#include "app/ScriptRunner.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "app/Ui_driver.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Inspector.h"

namespace {

// Splits a line into words; "quoted text" is one word.
bool Tokenize(const std::string& line, std::vector<std::string>& out, std::string& error)
{
    size_t i = 0;
    while (i < line.size()) {
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '\\' && i < line.size()) word += line[i++];
                else if (c == '"') { closed = true; break; }
                else word += c;
            }
            if (!closed) {
                error = "unclosed quote";
                return false;
            }
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) word += line[i++];
        }
        out.push_back(word);
    }
    return true;
}

bool Is_number(const std::string& s)
{
    char* end = nullptr;
    std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == '\0';
}

// Script values go to float and int fields: each must be finite and fit its type, so that
// running the line can never fail on a conversion.
bool Is_float(const std::string& s)
{
    char* end = nullptr;
    errno = 0;
    float v = std::strtof(s.c_str(), &end);
    return !s.empty() && end && *end == '\0' && errno != ERANGE && std::isfinite(v);
}

bool Is_int(const std::string& s)
{
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    return !s.empty() && end && *end == '\0' && errno != ERANGE && v >= std::numeric_limits<int>::min() &&
           v <= std::numeric_limits<int>::max();
}

float Float(const std::string& s) { return std::strtof(s.c_str(), nullptr); }
bool Is_seconds(const std::string& s) { return Is_float(s) && Float(s) >= 0; }

// Text after the first `skip` words of the line, unquoted if it is one quoted word.
std::string Rest_of_line(const std::string& line, int skip)
{
    std::istringstream in(line);
    std::string word;
    for (int i = 0; i < skip; ++i) in >> word;
    std::string rest;
    std::getline(in, rest);
    size_t b = rest.find_first_not_of(" \t");
    rest = b == std::string::npos ? "" : rest.substr(b);
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.pop_back();
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') rest = rest.substr(1, rest.size() - 2);
    return rest;
}

std::string Check(const std::string& verb, const std::vector<std::string>& a)
{
    auto need = [&](size_t n) { return a.size() == n ? "" : verb + " takes " + std::to_string(n) + " argument(s)"; };
    if (verb == "wait") {
        if (a.size() == 1) return Is_seconds(a[0]) ? "" : "wait needs seconds (a number from 0) or 'scene NAME', not '" + a[0] + "'";
        if (a.size() == 2 && a[0] == "scene") return "";
        return "wait needs seconds or 'scene NAME'";
    }
    if (verb == "click" || verb == "hold" || verb == "release" || verb == "print") return need(1);
    if (verb == "slider") {
        if (auto e = need(2); !e.empty()) return e;
        return Is_float(a[1]) ? "" : "slider needs a number, not '" + a[1] + "'";
    }
    if (verb == "dropdown") {
        if (auto e = need(2); !e.empty()) return e;
        return Is_int(a[1]) ? "" : "dropdown needs a whole number, not '" + a[1] + "'";
    }
    if (verb == "toggle") {
        if (auto e = need(2); !e.empty()) return e;
        return a[1] == "on" || a[1] == "off" ? "" : "toggle needs on or off";
    }
    if (verb == "type") return a.size() >= 2 ? "" : "type needs an object and a text";
    if (verb == "set") return a.size() >= 2 ? "" : "set needs a field path and a value";
    if (verb == "touch") {
        if (auto e = need(3); !e.empty()) return e;
        if (a[0] != "down" && a[0] != "move" && a[0] != "up") return "touch needs down, move or up";
        return Is_float(a[1]) && Is_float(a[2]) ? "" : "touch needs two numbers";
    }
    if (verb == "tilt") {
        if (auto e = need(3); !e.empty()) return e;
        return std::all_of(a.begin(), a.end(), Is_float) ? "" : "tilt needs three numbers";
    }
    if (verb == "key") {
        if (a.size() < 2 || (a[0] != "down" && a[0] != "up" && a[0] != "press")) return "key needs down, up or press and a key";
        std::string name;
        for (size_t i = 1; i < a.size(); ++i) name += (i > 1 ? " " : "") + a[i];
        return kv::KeyFromName(name) ? "" : "unknown key '" + name + "'";
    }
    if (verb == "expect") {
        if (a.empty()) return "expect needs scene, text, field or log";
        if (a[0] == "scene" || a[0] == "log") return a.size() == 2 ? "" : "expect " + a[0] + " takes one argument";
        if (a[0] == "text") return a.size() == 3 ? "" : "expect text takes an object and a quoted text";
        if (a[0] == "field") return a.size() >= 3 ? "" : "expect field takes a path and a value";
        return "expect needs scene, text, field or log";
    }
    return "unknown command '" + verb + "'";
}

bool Same_value(const std::string& found, const std::string& expected)
{
    if (found == expected) return true;
    if (Is_number(found) && Is_number(expected)) {
        double a = std::strtod(found.c_str(), nullptr), b = std::strtod(expected.c_str(), nullptr);
        return std::fabs(a - b) <= 1e-4 * std::max(1.0, std::fabs(b));
    }
    return false;
}

}  // namespace

std::unique_ptr<ScriptRunner> ScriptRunner::FromText(const std::string& text, std::string& error)
{
    std::vector<Command> commands;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::vector<std::string> words;
        std::string problem;
        if (!Tokenize(line, words, problem)) {
            error = "script line " + std::to_string(number) + ": " + problem;
            return nullptr;
        }
        if (words.empty() || words[0][0] == '#') continue;
        Command c{number, words[0], std::vector<std::string>(words.begin() + 1, words.end())};
        if (std::string e = Check(c.verb, c.args); !e.empty()) {
            error = "script line " + std::to_string(number) + ": " + e + ": " + line;
            return nullptr;
        }
        // Values may hold spaces: "(1, 2, 3)", or a text to type.
        if (c.verb == "set" || c.verb == "type") c.args = {c.args[0], Rest_of_line(line, 2)};
        if (c.verb == "expect" && c.args[0] == "field") c.args = {"field", c.args[1], Rest_of_line(line, 3)};
        if (c.verb == "key") c.args = {c.args[0], Rest_of_line(line, 2)};
        commands.push_back(std::move(c));
    }
    return std::unique_ptr<ScriptRunner>(new ScriptRunner(std::move(commands)));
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
    return 10 + static_cast<int>(it - held_.begin());
}

void ScriptRunner::Before_frame()
{
    double now = kv::Time::unscaledTimeAsDouble();
    if (wait_until_ > 0) {
        if (now + 1e-9 < wait_until_) return;
        wait_until_ = 0;
    }
    if (!wait_scene_.empty()) {
        if (kv::SceneManager::activeSceneName() != wait_scene_) {
            if (now > wait_scene_deadline_) {
                Fail(*waiting_command_, "timed out waiting for scene " + wait_scene_ + "; the active scene is " +
                                            kv::SceneManager::activeSceneName());
                wait_scene_.clear();
            }
            return;
        }
        wait_scene_.clear();
    }
    if (wait_frames_ > 0) return;
    while (!failed_ && next_ < commands_.size()) {
        const Command& c = commands_[next_++];
        if (!Execute(c)) return;
    }
}

void ScriptRunner::After_frame()
{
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
            waiting_command_ = &c;
        } else {
            wait_until_ = now + Float(a[0]);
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
        wait_frames_ = 1;
        return false;
    }
    if (c.verb == "key") {
        kv::KeyCode key = *kv::KeyFromName(a[1]);
        if (a[0] != "up") kv::InputFeed::KeyDown(key);
        if (a[0] != "down") kv::InputFeed::KeyUp(key);
        wait_frames_ = a[0] == "press" ? 2 : 1;
        return false;
    }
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
        return true;
    }
    // A click needs a frame for the press and one for the release.
    wait_frames_ = c.verb == "click" ? 2 : 1;
    return false;
}
