/*
 * Turns script text into commands whose arguments are checked before the first one runs. Each line
 * is cut into words by Tokenize and judged by Check; where the last value may hold spaces,
 * Rest_of_line then takes it again from the raw line. The first bad line ends the parse with its
 * number in the error and no commands at all. A script of blank lines gives an empty list, which
 * is not an error.
 */
#include "app/Script_parser.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "engine/input/KeyCode.h"

namespace {


// Splits a line into words; "quoted text" is one word.
bool Tokenize(const std::string& line, std::vector<std::string>& out, std::string& error)
{
    size_t i = 0;
    while (i < line.size()) {
        // The cast matters: isspace is undefined for negative char values, as bytes above 127 can
        // be. A '\r' counts as space, so Windows line ends do no harm.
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
                // Inside quotes a backslash takes the next character as it is, so "a\"b" becomes
                // a"b. Outside quotes it is an ordinary character.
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
        // An empty pair of quotes also gets here and counts as a word, which lets a script expect
        // an empty text.
        out.push_back(word);
    }
    return true;
}

// Script values go to float and int fields: each must be finite and fit its type, so that
// running the line can never fail on a conversion.
bool Is_float(const std::string& s)
{
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it on success, so an old value would
    // refuse a good number.
    errno = 0;
    float v = std::strtof(s.c_str(), &end);
    // "1e50" overflows and is refused through ERANGE; "inf" and "nan" parse without error and are
    // caught by isfinite.
    return !s.empty() && end && *end == '\0' && errno != ERANGE && std::isfinite(v);
}

bool Is_int(const std::string& s)
{
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    // long can be wider than int: 3000000000 may parse cleanly and must still be refused. "1.5"
    // fails because parsing stops at the dot.
    return !s.empty() && end && *end == '\0' && errno != ERANGE && v >= std::numeric_limits<int>::min() &&
           v <= std::numeric_limits<int>::max();
}

bool Is_seconds(const std::string& s) { return Is_float(s) && std::strtof(s.c_str(), nullptr) >= 0; }

// Text after the first `skip` words of the line, unquoted if it is one quoted word.
std::string Rest_of_line(const std::string& line, int skip)
{
    std::istringstream in(line);
    std::string word;
    // The verb counts as a word: with skip 2, `set Car/Body.Offset (1, 2, 3)` leaves "(1, 2, 3)".
    for (int i = 0; i < skip; ++i) in >> word;
    std::string rest;
    std::getline(in, rest);
    size_t b = rest.find_first_not_of(" \t");
    rest = b == std::string::npos ? "" : rest.substr(b);
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.pop_back();
    // The size test keeps a lone quote, which is both front and back, from making size - 2 wrap
    // around.
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') rest = rest.substr(1, rest.size() - 2);
    return rest;
}

// Returns an empty string for a good command, else the complaint, to which Parse_script adds the
// line number and the line itself. A new verb needs a branch here as well as in
// ScriptRunner::Execute, which indexes its arguments without checking their count.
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
    // More than two words are fine here and for `set`: the words after the first argument are one
    // value, joined again from the raw line later.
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
        // A key name of several words arrives split, so it is put together with single spaces
        // before the lookup.
        for (size_t i = 1; i < a.size(); ++i) name += (i > 1 ? " " : "") + a[i];
        return kv::KeyFromName(name) ? "" : "unknown key '" + name + "'";
    }
    if (verb == "expect") {
        if (a.empty()) return "expect needs scene, text, field or log";
        // Exactly one argument, so a log line with spaces has to be quoted.
        if (a[0] == "scene" || a[0] == "log") return a.size() == 2 ? "" : "expect " + a[0] + " takes one argument";
        if (a[0] == "text") return a.size() == 3 ? "" : "expect text takes an object and a quoted text";
        if (a[0] == "field") return a.size() >= 3 ? "" : "expect field takes a path and a value";
        return "expect needs scene, text, field or log";
    }
    return "unknown command '" + verb + "'";
}

}  // namespace

std::optional<std::vector<Script_command>> Parse_script(const std::string& text, std::string& error)
{
    std::vector<Script_command> commands;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number matches what an editor shows.
        ++number;
        std::vector<std::string> words;
        std::string problem;
        if (!Tokenize(line, words, problem)) {
            error = "script line " + std::to_string(number) + ": " + problem;
            return std::nullopt;
        }
        if (words.empty() || words[0][0] == '#') continue;
        Script_command c{number, words[0], std::vector<std::string>(words.begin() + 1, words.end())};
        // Has to come before the rewrites below, which index args[0] and args[1] on the strength
        // of the counts checked here.
        if (std::string e = Check(c.verb, c.args); !e.empty()) {
            error = "script line " + std::to_string(number) + ": " + e + ": " + line;
            return std::nullopt;
        }
        // Values may hold spaces: "(1, 2, 3)", or a text to type.
        if (c.verb == "set" || c.verb == "type") c.args = {c.args[0], Rest_of_line(line, 2)};
        if (c.verb == "expect" && c.args[0] == "field") c.args = {"field", c.args[1], Rest_of_line(line, 3)};
        if (c.verb == "key") c.args = {c.args[0], Rest_of_line(line, 2)};
        commands.push_back(std::move(c));
    }
    return commands;
}
