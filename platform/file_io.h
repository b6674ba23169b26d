// Whole-file reads and atomic replacement of files.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace vestria::platform {

// Largest file read_file returns.
inline constexpr std::size_t kMaxReadBytes = 1u << 20;

// The whole file as bytes; nullopt when it cannot be read, is not a regular file (never waits on a FIFO or a
// device) or holds more than kMaxReadBytes: callers treat that like a malformed file.
std::optional<std::string> read_file(const std::filesystem::path &path);

// Creates `dir` with any missing parents, each new folder owner-only (0700); true when it exists as a folder
// afterwards.
bool ensure_dir(const std::filesystem::path &dir);

// The longest file name (in bytes) that an atomic replacement can take: the file system's 255 bytes less the
// temporary file's suffix (".tmp-" and up to ten digits).
inline constexpr std::size_t kMaxAtomicNameBytes = 255 - 15;

// A file error as the user reads it: Chinese wording for the common reasons (no space, no permission, read-only
// file system, name too long, no such folder, ...), the system's own text for any other.
std::string file_error_text(const std::error_code &error);

// Writes all of `bytes` to `fd`, again after a short write or a signal; false (errno set) on an error.
bool write_all(int fd, std::string_view bytes);

// Replaces `path` as a whole: writes a temporary file in the same folder, flushes it, then renames it over the
// target, so a crash never leaves half a file. `owner_only` gives the file mode 0600. Creates no folders.
// On failure `error` (when given) holds the system's reason.
bool write_file_atomic(const std::filesystem::path &path, const std::string &bytes, bool owner_only = false,
                       std::error_code *error = nullptr);

// The same replacement for content that arrives piece by piece: the pieces go to a temporary file next to the
// target, and only commit() renames it over the target. Destroyed without a successful commit, it removes the
// temporary file, so an existing target stays as it was.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(const std::filesystem::path &target, bool owner_only = false);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter &) = delete;
  AtomicFileWriter &operator=(const AtomicFileWriter &) = delete;

  bool is_open() const { return fd_ >= 0; }
  bool write(std::string_view bytes);
  // Flushes, closes and renames; false (and the temporary removed) on any failure.
  bool commit();
  // The system's reason of the first failure.
  const std::error_code &error() const { return error_; }

 private:
  void fail(int err);
  std::filesystem::path target_;
  std::filesystem::path tmp_;
  int fd_ = -1;
  bool created_ = false;
  bool committed_ = false;
  std::error_code error_;
};

} // namespace vestria::platform
