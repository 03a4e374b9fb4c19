#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kv::Files {

using Bytes = std::vector<unsigned char>;

bool Exists(const std::string& path);
std::optional<Bytes> Read(const std::string& path);
// Writes to a temporary file beside the target, flushes it to disk and renames it over the
// target, so that a crash or a full disk leaves either the old file or the new one.
bool WriteAtomically(const std::string& path, const Bytes& bytes);
bool Rename(const std::string& from, const std::string& to);
bool CreateDirectories(const std::string& path);

// Called after WriteAtomically or Rename has put a file in place. The browser build copies
// its data folder to lasting storage then, since its files live in memory.
void SetWriteObserver(std::function<void()> observer);

}  // namespace kv::Files
