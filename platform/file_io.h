// Whole-file reads and atomic replacement of files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vestria::platform {

// The whole file as bytes; nullopt when it cannot be read.
std::optional<std::string> read_file(const std::filesystem::path &path);

// Creates `dir` with any missing parents; true when it exists as a folder afterwards.
bool ensure_dir(const std::filesystem::path &dir);

// Writes all of `bytes` to `fd`, again after a short write or a signal; false on an error.
bool write_all(int fd, std::string_view bytes);

// Replaces `path` as a whole: writes a temporary file in the same folder, flushes it, then renames it over the
// target, so a crash never leaves half a file. `owner_only` gives the file mode 0600. Creates no folders.
bool write_file_atomic(const std::filesystem::path &path, const std::string &bytes, bool owner_only = false);

} // namespace vestria::platform
