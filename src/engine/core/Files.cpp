/*
 * Reads whole files and replaces them without exposing a half-written one under the final name.
 * New content goes to a temporary file beside the target, which is written, flushed if wanted,
 * closed and only then renamed over it, so a failure before the rename leaves the old file in
 * place. Successful writes and renames are reported to one observer shared by the whole process.
 */
#include "engine/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace kv::Files {

// A local static is built on first use, so it is ready even for calls made during static
// initialisation.
static std::function<void()>& writeObserver()
{
    static std::function<void()> observer;
    return observer;
}

static bool written(bool ok)
{
    if (ok && writeObserver()) writeObserver()();
    return ok;
}

void SetWriteObserver(std::function<void()> observer) { writeObserver() = std::move(observer); }

static bool& flushToDisk()
{
    static bool flush = true;
    return flush;
}

void SetFlushToDisk(bool flush) { flushToDisk() = flush; }

bool Exists(const std::string& path)
{
    // With an error code, a path that can't be examined gives false instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

static std::optional<Bytes> fail(std::string* why, const std::string& reason)
{
    if (why) *why = reason;
    return std::nullopt;
}

std::optional<Bytes> Read(const std::string& path, std::string* why)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(why, std::strerror(errno));
    struct stat st {};
    // Opening a folder for reading succeeds, so the type is checked on the open descriptor. If
    // fstat fails, the zeroed st gives the "not a plain file" reason.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        std::string reason = S_ISDIR(st.st_mode) ? "it is a folder, not a file" : "it is not a plain file";
        ::close(fd);
        return fail(why, reason);
    }
    Bytes bytes;
    // The size is only a hint; the loop reads to the end, so a file that has grown is still read
    // whole.
    bytes.reserve(static_cast<size_t>(st.st_size));
    unsigned char chunk[1 << 16];
    while (true) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            // Taken before close, which may change errno.
            std::string reason = std::strerror(errno);
            ::close(fd);
            return fail(why, reason);
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    return bytes;
}

static bool writeAll(int fd, const Bytes& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // A write may take fewer bytes than asked: if 4 of 10 go out, the next call starts at
        // offset 4 with 6 left.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// A rename is only lasting once the folder that holds the name is on disk too.
static void syncFolderOf(const std::string& path)
{
    std::string folder = std::filesystem::path(path).parent_path().string();
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool WriteAtomically(const std::string& path, const Bytes& bytes)
{
    std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = writeAll(fd, bytes) && (!flushToDisk() || ::fsync(fd) == 0);
    // close stands first so that it runs even after a failed write; its own error counts as a
    // failure too.
    ok = (::close(fd) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    if (flushToDisk()) syncFolderOf(path);
    return written(true);
}

bool Rename(const std::string& from, const std::string& to) { return written(std::rename(from.c_str(), to.c_str()) == 0); }

std::optional<std::string> SetAside(const std::string& path, const std::string& suffix)
{
    std::error_code ec;
    // Bounded: a folder holding this many copies has a problem no new name will solve.
    for (int n = 1; n <= 1000; ++n) {
        // For "a.dat" and ".bad" the names tried are "a.dat.bad", "a.dat.bad-2" and so on.
        std::string aside = path + suffix + (n == 1 ? "" : "-" + std::to_string(n));
        // symlink_status doesn't follow links, so a dangling link also counts as a taken name.
        if (std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) continue;
        if (!Rename(path, aside)) return std::nullopt;
        syncFolderOf(aside);
        return aside;
    }
    return std::nullopt;
}

bool CreateDirectories(const std::string& path)
{
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // Judged by the result, since create_directories returns false for a folder that already
    // exists.
    return std::filesystem::is_directory(path, ec);
}

}  // namespace kv::Files
