/*
 * Starts the server program as a child process, reports a score over HTTP, kills the server with
 * SIGKILL and starts a second one on the same database file. The score, the name and the device
 * key must all have survived. The port travels from the child's standard output through a pipe
 * into port(), and Call sends JSON requests to it. A port of 0 means the child never said it was
 * listening.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// The real korvane-server, so that it can be killed without a chance to clean up.
class Service_process {
public:
    Service_process(const std::string& database)
    {
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            // Port 0 lets the system pick free ports, so runs side by side don't collide; the one
            // for the services is read back from the output below.
            execl(KORVANE_SERVER_PATH, KORVANE_SERVER_PATH, "--listen", "127.0.0.1:0", "--services-listen", "127.0.0.1:0",
                  "--database", database.c_str(), "--no-replay-check", static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit ends the child without flushing or cleaning up
            // what fork copied from the test.
            _exit(127);
        }
        // With the parent's write end closed, fgets sees the end of output if the child dies
        // early, instead of waiting forever.
        close(out[1]);
        // The server says where it listens once it does.
        FILE* lines = fdopen(out[0], "r");
        char line[256];
        const char* said = "korvane-server: game services on http://127.0.0.1:";
        while (lines && std::fgets(line, sizeof line, lines))
            if (std::strncmp(line, said, std::strlen(said)) == 0) {
                port_ = std::atoi(line + std::strlen(said));
                break;
            }
        // The rest of its output goes nowhere; the pipe stays open so the server never blocks on it.
        lines_ = lines;
    }
    ~Service_process()
    {
        Kill();
        if (lines_) fclose(lines_);
    }
    void Kill()
    {
        // A failed fork leaves -1 here, and kill(-1) would signal every process it may. Zero marks
        // a child already reaped, so the destructor can call this again after a test did.
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }
    int port() const { return port_; }

private:
    pid_t pid_ = 0;
    int port_ = 0;
    FILE* lines_ = nullptr;
};

json Call(int port, const std::string& method, const std::string& path, const json& body = nullptr,
          const std::string& token = "", int* status = nullptr)
{
    httplib::Client client("127.0.0.1", port);
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    auto result = method == "GET" ? client.Get(path, headers) : client.Post(path, headers, body.is_null() ? "" : body.dump(), "application/json");
    // No answer at all gives status 0 and a null value; a body that is not JSON gives a discarded
    // value instead of an exception.
    if (status) *status = result ? result->status : 0;
    return result ? json::parse(result->body, nullptr, false) : json();
}

}  // namespace

TEST(Restart, AnAcknowledgedReportOutlivesAKilledServer)
{
    const auto dir = std::filesystem::temp_directory_path() / ("korvane_restart_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string database = (dir / "services.db").string();
    std::string player, device_key;
    {
        Service_process service(database);
        ASSERT_GT(service.port(), 0) << "the service did not start";
        json account = Call(service.port(), "POST", "/api/accounts", json{{"name", "Kept"}});
        player = account["player_id"];
        device_key = account["device_key"];
        int status = 0;
        Call(service.port(), "POST", "/api/leaderboards/korvane_track_5/scores", json{{"player_id", player}, {"score", 94339}},
             account["token"], &status);
        ASSERT_EQ(status, 200) << "acknowledged";
        service.Kill();  // straight after the answer: no shutdown, no checkpoint
    }
    // Kill waited for the first process to end, so two servers never hold the file at once.
    Service_process again(database);
    ASSERT_GT(again.port(), 0);
    json page = Call(again.port(), "GET", "/api/leaderboards/korvane_track_5?player=" + player);
    EXPECT_EQ(page["player"]["score"], 94339);
    EXPECT_EQ(page["player"]["name"], "Kept");
    int status = 0;
    Call(again.port(), "POST", "/api/sessions", json{{"player_id", player}, {"device_key", device_key}}, "", &status);
    EXPECT_EQ(status, 201) << "the account signs in again";
    std::filesystem::remove_all(dir);
}
