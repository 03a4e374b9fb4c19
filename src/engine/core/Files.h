#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kv::Files {

using Bytes = std::vector<unsigned char>;

bool Exists(const std::string& path);
// The whole file, or nothing when it cannot be read (missing, a folder, a read error); the
// reason goes to `why` when given.
std::optional<Bytes> Read(const std::string& path, std::string* why = nullptr);
// Writes to a temporary file beside the target, flushes it to disk and renames it over the
// target, so that a crash, a full disk or a power cut leaves either the old file or the new one.
bool WriteAtomically(const std::string& path, const Bytes& bytes);
bool Rename(const std::string& from, const std::string& to);
// Moves a file out of the way under `path + suffix`, numbered ("-2", "-3", ...) when that
// name is taken, so that an earlier copy is never overwritten. Returns the new name.
std::optional<std::string> SetAside(const std::string& path, const std::string& suffix);
bool CreateDirectories(const std::string& path);

// Off for a folder that is thrown away after the run: its files need not outlast a power
// cut, so writes skip the wait for the disk. On by default.
void SetFlushToDisk(bool flush);

// Called after WriteAtomically or Rename has put a file in place. The browser build copies
// its data folder to lasting storage then, since its files live in memory.
void SetWriteObserver(std::function<void()> observer);

}  // namespace kv::Files
