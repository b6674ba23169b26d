/*
 * Reads small files whole, creates folder chains and replaces files through a temporary neighbour.
 * A writer moves one way: the constructor opens the temporary file, write() appends to it,
 * commit() flushes, closes and renames. The first failure closes the descriptor, so later write()
 * and commit() calls return false while error() keeps the original reason. write_file_atomic runs
 * that sequence for content already in memory.
 */
#include "platform/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vestria::platform {

std::optional<std::string> read_file(const fs::path &path) {
  // Non-blocking open: a FIFO or device in place of a file must not stall the caller.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string out;
  char buf[65536];
  bool ok = true;
  while (out.size() <= kMaxReadBytes) {
    // Asks for at most one byte past the limit, which tells a full file from an oversized one. A
    // file of exactly 1048576 bytes takes sixteen full reads, then a one-byte request that returns
    // 0; one byte more makes the size 1048577 and the result nullopt.
    const std::size_t want = std::min(sizeof buf, kMaxReadBytes + 1 - out.size());
    const ssize_t n = ::read(fd, buf, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (!ok || out.size() > kMaxReadBytes) return std::nullopt;
  return out;
}

bool ensure_dir(const fs::path &dir) {
  // Missing folders are created owner-only: they hold the session files and the key.
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return true;
  // Parents come first, since mkdir creates a single level. The recursion stops at an existing
  // folder, at the root or at a relative name without a parent.
  if (dir.has_parent_path() && dir.parent_path() != dir && !ensure_dir(dir.parent_path())) return false;
  // EEXIST is tolerated because another process may create the folder in between; the last check
  // rejects a non-folder of that name.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return fs::is_directory(dir, ec);
}

AtomicFileWriter::AtomicFileWriter(const fs::path &target, bool owner_only) : target_(target) {
  std::random_device rd;
  // Same folder as the target, because rename cannot cross file systems.
  tmp_ = target.parent_path() / (target.filename().string() + ".tmp-" + std::to_string(std::uint32_t{rd()}));
  fd_ = ::open(tmp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, owner_only ? 0600 : 0644);
  if (fd_ < 0) {
    error_ = std::error_code(errno, std::generic_category());
    return;
  }
  // Set only after O_EXCL succeeded, so the destructor never unlinks a file this writer did not
  // create.
  created_ = true;
  if (owner_only && ::fchmod(fd_, 0600) != 0) fail(errno);  // umask may have widened nothing, but be explicit
}

AtomicFileWriter::~AtomicFileWriter() {
  if (fd_ >= 0) ::close(fd_);
  if (created_ && !committed_) ::unlink(tmp_.c_str());
}

void AtomicFileWriter::fail(int err) {
  if (!error_) error_ = std::error_code(err, std::generic_category());
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::string file_error_text(const std::error_code &error) {
  // The values below are errno numbers, which mean something else in other categories.
  if (error.category() == std::generic_category() || error.category() == std::system_category()) {
    switch (error.value()) {
      case ENOSPC: return "磁盘空间不足";
      case EDQUOT: return "磁盘配额已用完";
      case EACCES:
      case EPERM: return "没有权限";
      case EROFS: return "文件系统只读";
      case ENAMETOOLONG: return "文件名过长";
      case ENOENT:
      case ENOTDIR: return "找不到文件或文件夹";
      case EFBIG: return "文件超过系统允许的大小";
      case ENOEXEC: return "不是可以运行的程序";
      case EISDIR: return "同名的文件夹已存在";
      case EEXIST: return "同名的文件已存在";
      case ENOTEMPTY: return "文件夹不是空的";
      case EIO: return "磁盘读写出错";
      case EMFILE:
      case ENFILE: return "打开的文件过多";
      default: break;
    }
  }
  if (!error) return "未知错误";
  return error.message();
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A short write leaves the rest for the next round: 10 bytes with 4 written continues with 6.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool AtomicFileWriter::write(std::string_view bytes) {
  if (fd_ < 0) return false;
  if (write_all(fd_, bytes)) return true;
  fail(errno);
  return false;
}

bool AtomicFileWriter::commit() {
  if (fd_ < 0) return false;
  // Flushed before the rename, so the target's name does not come to point at content that is not
  // yet on disk.
  if (::fsync(fd_) != 0) {
    fail(errno);
    return false;
  }
  const int fd = fd_;
  // Cleared before close, so neither fail() nor the destructor closes a number that may already
  // belong to another file.
  fd_ = -1;
  if (::close(fd) != 0) {
    fail(errno);
    return false;
  }
  if (::rename(tmp_.c_str(), target_.c_str()) != 0) {
    fail(errno);
    return false;
  }
  committed_ = true;
  return true;
}

bool write_file_atomic(const fs::path &path, const std::string &bytes, bool owner_only, std::error_code *error) {
  AtomicFileWriter out(path, owner_only);
  const bool ok = out.write(bytes) && out.commit();
  if (!ok && error != nullptr) *error = out.error();
  return ok;
}

} // namespace vestria::platform
