/*
 * Resolves per-user folders from environment variables, falling back to fixed places under HOME,
 * and for downloads asks Qt first. The lookups return paths without creating them; temp_folder
 * alone creates its folder and checks it on disk before handing it out.
 */
#include "platform/known_folders.h"

#include "platform/file_io.h"

#include <QStandardPaths>
#include <QString>

#include <cstdlib>
#include <system_error>
#include <unistd.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace vestria::platform {
namespace {

// Unset, empty and relative values all count as absent, so callers move on to their fallback.
std::optional<fs::path> env_dir(const char *name) {
  const char *v = std::getenv(name);
  if (v == nullptr || *v == '\0') return std::nullopt;
  fs::path p(v);
  if (!p.is_absolute()) return std::nullopt;  // XDG ignores relative values
  return p;
}

std::optional<fs::path> home() { return env_dir("HOME"); }

} // namespace

std::optional<fs::path> roaming_app_data() {
  if (auto p = env_dir("XDG_CONFIG_HOME")) return p;
  if (auto h = home()) return *h / ".config";
  return std::nullopt;
}

fs::path config_folder() {
  const auto base = roaming_app_data();
  return (base ? *base : fs::path(".")) / "VestriaEnterprise";
}

std::optional<fs::path> local_app_data() {
  if (auto p = env_dir("XDG_DATA_HOME")) return p;
  if (auto h = home()) return *h / ".local" / "share";
  return std::nullopt;
}

std::optional<fs::path> downloads_folder() {
  const QString d = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  if (!d.isEmpty()) return fs::path(d.toStdString());
  if (auto h = home()) return *h / "Downloads";
  return std::nullopt;
}

fs::path downloads_or_fallback() {
  std::error_code ec;
  // The error_code overload makes an unreadable path count as missing instead of throwing.
  if (auto d = downloads_folder(); d && fs::is_directory(*d, ec)) return *d;
  if (auto h = home(); h && fs::is_directory(*h, ec)) return *h;
  return fs::path(".");
}

std::optional<fs::path> temp_folder() {
  fs::path base;
  if (auto r = env_dir("XDG_RUNTIME_DIR")) {
    base = *r;
  } else if (auto h = home()) {
    base = *h / ".cache";
  } else {
    return std::nullopt;
  }
  fs::path dir = base / "VestriaEnterprise-tmp";
  if (!ensure_dir(dir)) return std::nullopt;
  // Refuse a folder that is not ours or that others can enter.
  struct stat st{};
  // lstat does not follow links, whereas ensure_dir accepts a link to a folder; a link at this
  // name is therefore refused here.
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return std::nullopt;
  // Group and other bits are removed rather than refused: 0755 & 077 is 055, so chmod runs, and
  // only its failure gives nullopt. 0700 & 077 is 0 and needs no change.
  if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) return std::nullopt;
  return dir;
}

} // namespace vestria::platform
