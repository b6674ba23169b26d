// Whole-file reads and atomic replacement of files.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace vestria::platform {

// Largest file read_file returns.
inline constexpr std::size_t kMaxReadBytes = 1u << 20;

// The whole file as bytes; nullopt when it cannot be read, is not a regular file (never waits on a FIFO or a
// device) or holds more than kMaxReadBytes: callers treat that like a malformed file.
std::optional<std::string> read_file(const std::filesystem::path &path);

// Creates `dir` with any missing parents, each new folder owner-only (0700); true when it exists as a folder
// afterwards.
bool ensure_dir(const std::filesystem::path &dir);

// Replaces `path` as a whole: writes a temporary file in the same folder, flushes it, then renames it over the
// target, so a crash never leaves half a file. `owner_only` gives the file mode 0600. Creates no folders.
bool write_file_atomic(const std::filesystem::path &path, const std::string &bytes, bool owner_only = false);

} // namespace vestria::platform
