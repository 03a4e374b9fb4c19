#pragma once
// The engine's log: plain lines, echoed to the console and kept in memory for tests.
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class Log {
public:
    static void Write(std::string_view line);
    static const std::vector<std::string>& Lines();
    static bool Contains(std::string_view line);
    static size_t Count(std::string_view line);
    static void Clear();
    static void SetEcho(bool echo);
};

struct LogState {
    std::vector<std::string> lines;
    bool echo = true;
};

}  // namespace kv
