#include "platform/file_io.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vestria::platform {

std::optional<std::string> read_file(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

bool ensure_dir(const fs::path &dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  return !ec && fs::is_directory(dir, ec);
}

AtomicFileWriter::AtomicFileWriter(const fs::path &target, bool owner_only) : target_(target) {
  std::random_device rd;
  tmp_ = target.parent_path() / (target.filename().string() + ".tmp-" + std::to_string(rd()));
  fd_ = ::open(tmp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, owner_only ? 0600 : 0644);
  if (fd_ < 0) {
    error_ = std::error_code(errno, std::generic_category());
    return;
  }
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

bool AtomicFileWriter::write(std::string_view bytes) {
  if (fd_ < 0) return false;
  std::size_t off = 0;
  while (off < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + off, bytes.size() - off);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno);
      return false;
    }
    off += static_cast<std::size_t>(n);
  }
  return true;
}

bool AtomicFileWriter::commit() {
  if (fd_ < 0) return false;
  if (::fsync(fd_) != 0) {
    fail(errno);
    return false;
  }
  const int fd = fd_;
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
