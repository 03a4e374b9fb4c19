/*
 * Reads and writes the sign-in as one small JSON object. Save goes through a temporary file beside
 * the target, so the former file stays whole until the rename replaces it.
 */
#include "sdk/gameservices/Credentials.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace gameservices::Credentials_file {

std::string Path(const std::string& data_folder) { return data_folder + "/game_services.json"; }

std::optional<Credentials> Load(const std::string& path)
{
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    // The false turns exceptions off: empty or broken text gives a discarded value, which is not
    // an object and ends as nullopt.
    const auto json = nlohmann::json::parse(text.str(), nullptr, false);
    if (!json.is_object()) return std::nullopt;
    Credentials c;
    // A field that is absent or not a string leaves its member empty, and the rest is still
    // loaded.
    auto take = [&](const char* key, std::string& out) {
        if (json.contains(key) && json[key].is_string()) out = json[key].get<std::string>();
    };
    take("player_id", c.player_id);
    take("name", c.name);
    take("device_key", c.device_key);
    take("token", c.token);
    return c;
}

bool Save(const std::string& path, const Credentials& c)
{
    const std::string text =
        nlohmann::json{{"player_id", c.player_id}, {"name", c.name}, {"device_key", c.device_key}, {"token", c.token}}
            .dump();
    const std::string temporary = path + ".tmp";
    ::unlink(temporary.c_str());
    // Created owner-only from the start, so the secrets are never readable by others, not even briefly.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return false;
    // The umask can take bits away from the mode given to open(); fchmod sets it exactly.
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    size_t written = 0;
    // write() may take only part of the text, so the loop goes on from where it stopped.
    while (ok && written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        ok = n > 0;
        if (ok) written += static_cast<size_t>(n);
    }
    // Flushed before the rename, so the target's name is not given to contents that have yet to
    // reach the disk.
    ok = ok && ::fsync(fd) == 0;
    // close() stands first so that the descriptor is released even when an earlier step failed.
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

}  // namespace gameservices::Credentials_file
