#include "ent-app/main/shell/update.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QStringDecoder>
#include <QUrl>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <utility>
#include <unistd.h>

#include <vestria/settings.h>

#include "common/json_util.h"
#include "common/qtext.h"
#include "ent-app/main/app/action.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/ui_thread.h"
#include "platform/file_io.h"
#include "platform/known_folders.h"
#include "platform/process_launcher.h"
#include "platform/thread_priority.h"

namespace vestria {
namespace {

constexpr const char *kInstallerName = "pexo-ent-update-setup.exe";
constexpr const char *kNoOfferText = "暂时没有可用的更新信息，请稍后再试";
constexpr const char *kDownloadingText = "正在下载新版本…";
constexpr const char *kInstallingText = "下载完成，正在安装…";
constexpr const char *kFailedText = "下载或校验失败，请到官网手动下载";

// Process-wide, created once and never destroyed: the detached update thread may still run at exit.
struct UpdateRecords {
  std::mutex offered_mutex;
  std::optional<std::string> last_offered_version;
  std::mutex pending_mutex;
  std::optional<UpdateOffer> pending;
  std::mutex options_mutex;
  ClientOptions download_options;
  std::atomic<bool> thread_started{false};
};

UpdateRecords &records() {
  static UpdateRecords *r = new UpdateRecords;
  return *r;
}

std::uint32_t leading_number(std::string_view piece) {
  std::size_t n = 0;
  while (n < piece.size() && piece[n] >= '0' && piece[n] <= '9') ++n;
  std::uint32_t value = 0;
  const auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + n, value);
  (void)ptr;
  return (n == 0 || ec != std::errc()) ? 0 : value;
}

std::string json_text_or(const nlohmann::json &obj, const char *key, std::string fallback) {
  const auto it = obj.find(key);
  return (it != obj.end() && it->is_string()) ? it->get<std::string>() : fallback;
}

// A text of the manifest as the banner may show it: format characters (U+202E would reorder the banner) and
// control characters removed.
QString visible_text(std::string_view text) { return without_invisible(to_qstring(text)); }

bool is_loopback_host(const QString &host) {
  if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
  if (host == QStringLiteral("::1")) return true;
  return host.startsWith(QStringLiteral("127.")) && host.count(QLatin1Char('.')) == 3;
}

// SHA-256 of what `fd` reads from offset 0, as 64 lower-case hex digits; empty on a read error.
std::string sha256_of(int fd) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  std::string buffer(65536, '\0');
  off_t offset = 0;
  for (;;) {
    const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return {};
    }
    if (n == 0) break;
    hash.addData(QByteArrayView(buffer.data(), n));
    offset += n;
  }
  return hash.result().toHex().toStdString();
}

// An installer descriptor on its way to the UI thread; closed if the closure is dropped (window gone).
struct InstallerFd {
  int fd = -1;
  ~InstallerFd() {
    if (fd >= 0) ::close(fd);
  }
  int release() { return std::exchange(fd, -1); }
};

void set_banner_text(App &app, const char *text) { app.set_update_banner_text(QString::fromUtf8(text)); }

ClientOptions download_options() {
  std::lock_guard<std::mutex> lock(records().options_mutex);
  return records().download_options;
}

} // namespace

VersionTriple parse_version(std::string_view text) {
  while (!text.empty() && text.front() == 'v') text.remove_prefix(1);
  std::uint32_t parts[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    const std::size_t dot = text.find('.');
    parts[i] = leading_number(text.substr(0, dot));
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  return {parts[0], parts[1], parts[2]};
}

std::optional<UpdateOffer> read_update_manifest(std::string_view text, std::string_view own_version) {
  // Strict like the files we read: a NUL byte (the parser's end of input), trailing text or a repeated key
  // make it no manifest.
  const std::optional<nlohmann::json> parsed = parse_json_strict(text);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const nlohmann::json &manifest = *parsed;
  const auto version_it = manifest.find("version");
  if (version_it == manifest.end() || !version_it->is_string()) return std::nullopt;
  const QString trimmed = visible_text(version_it->get_ref<const std::string &>()).trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  UpdateOffer offer;
  offer.version = trimmed.toStdString();
  const VersionTriple own = parse_version(own_version);
  if (!(parse_version(offer.version) > own)) return std::nullopt;

  const std::string min_version = json_text_or(manifest, "min_version", {});
  const auto forced = manifest.find("forced");
  const bool is_forced = forced != manifest.end() && forced->is_boolean() && forced->get<bool>();
  offer.required = is_forced || (!min_version.empty() && parse_version(min_version) > own);
  offer.notes = visible_text(json_text_or(manifest, "notes", "修复与优化")).toStdString();
  offer.url = json_text_or(manifest, "url", std::string(settings::kDefaultEndpoint) + "/downloads/");
  offer.sha256 = json_text_or(manifest, "sha256", {});
  const auto size = manifest.find("size");
  if (size != manifest.end() && size->is_number_unsigned()) offer.size = size->get<std::uint64_t>();
  return offer;
}

std::string update_offer_text(const UpdateOffer &offer) {
  std::string text = offer.notes.empty() ? offer.version : offer.version + "（" + offer.notes + "）";
  return offer.required ? "必须升级：" + text : text;
}

std::string update_manifest_address() {
  if (const char *env = std::getenv("PEXO_UPDATE_URL"); env != nullptr) {
    QStringDecoder decode(QStringDecoder::Utf8);
    const QString value = decode(QByteArrayView(env));
    if (!decode.hasError()) {
      const QString trimmed = value.trimmed();
      if (!trimmed.isEmpty()) return trimmed.toStdString();
    }
  }
  return settings::kUpdateManifestUrl;
}

bool update_address_allowed(std::string_view url) {
  const QUrl parsed(to_qstring(url), QUrl::StrictMode);
  if (!parsed.isValid() || parsed.host().isEmpty()) return false;
  const QString scheme = parsed.scheme().toLower();
  if (scheme == QStringLiteral("https")) return true;
  return scheme == QStringLiteral("http") && is_loopback_host(parsed.host());
}

std::optional<UpdateOffer> pending_update() {
  std::lock_guard<std::mutex> lock(records().pending_mutex);
  return records().pending;
}

void reset_update_state() {
  {
    std::lock_guard<std::mutex> lock(records().offered_mutex);
    records().last_offered_version.reset();
  }
  std::lock_guard<std::mutex> lock(records().pending_mutex);
  records().pending.reset();
}

void check_for_update(const WeakWindow &weak, std::string_view own_version, const ClientOptions &options) {
  const std::string address = update_manifest_address();
  if (!update_address_allowed(address)) return;
  std::shared_ptr<ApiClient> client;
  try {
    client = build_api_client(options);
  } catch (const std::exception &) {
    return;
  }
  HttpExchange exchange;
  exchange.url = address;
  const HttpOutcome outcome = http_exchange(*client, exchange);
  if (outcome.failure || outcome.read_error) return;
  // Redirects are not followed, and a redirect's own body is no manifest.
  if (!success_status(outcome.status)) return;
  const std::optional<UpdateOffer> offer = read_update_manifest(outcome.body, own_version);
  if (!offer) return;
  {
    std::lock_guard<std::mutex> lock(records().offered_mutex);
    if (records().last_offered_version == offer->version) return;
    records().last_offered_version = offer->version;
  }
  const QString text = to_qstring(update_offer_text(*offer));
  post_to_ui(weak, [text](App &app) {
    app.set_update_banner_text(text);
    app.set_update_banner_visible(true);
  });
  std::lock_guard<std::mutex> lock(records().pending_mutex);
  records().pending = *offer;
}

void start_update_thread(App &app, std::chrono::seconds interval) {
  if (records().thread_started.exchange(true)) return;
  const WeakWindow weak(app);
  // Detached: it never keeps the process alive, and its records are never destroyed.
  std::thread([weak, interval] {
    platform::lower_this_thread_priority();
    for (;;) {
      try {
        check_for_update(weak, settings::kVersion);
      } catch (...) {
      }
      std::this_thread::sleep_for(interval);
    }
  }).detach();
}

std::optional<std::filesystem::path> installer_path() {
  const auto folder = platform::temp_folder();
  if (!folder) return std::nullopt;
  return *folder / kInstallerName;
}

int download_update(const std::string &url, const std::string &sha256, const std::filesystem::path &path,
                    const ClientOptions &options) {
  if (url.empty() || sha256.empty() || !update_address_allowed(url)) return -1;
  std::shared_ptr<ApiClient> client;
  try {
    client = build_api_client(options);
  } catch (const std::exception &) {
    return -1;
  }
  // A fresh file of our own: whatever stood under the name (a file, a link) is removed first, and the create
  // is exclusive and follows no link. It is made only for a 2xx answer, once its body begins (or ends empty).
  ::unlink(path.c_str());
  int out = -1;
  const auto create = [&path, &out] {
    if (out < 0) out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
    return out >= 0;
  };
  const auto fail = [&path, &out](int fd) {
    if (fd >= 0) ::close(fd);
    if (out >= 0 || fd >= 0) ::unlink(path.c_str());
    return -1;
  };

  bool write_failed = false;
  HttpExchange exchange;
  exchange.url = url;
  // Only a 2xx answer is the installer: a redirect's body never reaches the disk.
  exchange.accept_head = [](std::uint16_t status, std::optional<std::uint64_t>) { return success_status(status); };
  exchange.sink = [&out, &create, &write_failed](std::string_view piece) {
    if (!create() || !platform::write_all(out, piece)) write_failed = true;
    return !write_failed;
  };
  const HttpOutcome outcome = http_exchange(*client, exchange);
  client.reset();
  if (outcome.failure || outcome.read_error || write_failed) return fail(out);
  if (!success_status(outcome.status)) return fail(out);
  if (!create()) return -1;

  // The verified descriptor is the one that gets started; the writable one goes first (an executable open
  // for writing cannot be started).
  const std::string self = "/proc/self/fd/" + std::to_string(out);
  const int in = ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
  ::close(out);
  if (in < 0) return fail(-1);
  if (sha256_of(in) != sha256) return fail(in);
  return in;
}

void launch_installer(App &app, int fd) {
  if (fd < 0) {
    set_banner_text(app, kFailedText);
    return;
  }
  set_banner_text(app, kInstallingText);
  const auto path = installer_path();
  const platform::LaunchResult started = platform::launch_detached_fd(
      fd, path ? path->string() : std::string(kInstallerName),
      {"/VERYSILENT", "/SUPPRESSMSGBOXES", "/NORESTART", "/CLOSEAPPLICATIONS"});
  ::close(fd);
  if (started.started && path) {
    // It runs from its descriptor; its file is left for it until this program has ended, then goes.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                     [file = *path] { ::unlink(file.c_str()); });
  }
  if (!started.started) {
    // Nothing is installing: stay open and say so, rather than closing as if it were.
    app.set_update_banner_text(
        QStringLiteral("安装程序无法启动：%1，请到官网手动下载").arg(to_qstring(platform::file_error_text(started.code))));
    return;
  }
  QCoreApplication::quit();
}

void start_update_download(App &app) {
  const std::optional<UpdateOffer> offer = pending_update();
  if (!offer) {
    set_banner_text(app, kNoOfferText);
    return;
  }
  // One download at a time.
  const std::vector<QString> keys = {action_key("start_update_download")};
  if (action_held(app, keys)) return;
  const auto path = installer_path();
  if (!path) {
    set_banner_text(app, kFailedText);
    return;
  }
  set_banner_text(app, kDownloadingText);
  const ClientOptions options = download_options();
  start_action(
      app, keys,
      [url = offer->url, sha256 = offer->sha256, path = *path, options] {
        auto holder = std::make_shared<InstallerFd>();
        try {
          holder->fd = download_update(url, sha256, path, options);
        } catch (...) {
          holder->fd = -1;
        }
        return holder;
      },
      [](App &a, const std::shared_ptr<InstallerFd> &holder, const ActionHold &) { launch_installer(a, holder->release()); },
      [](App &a, const std::string &) { set_banner_text(a, kFailedText); }, ActionScope::Process);
}

void set_update_download_options(const ClientOptions &options) {
  std::lock_guard<std::mutex> lock(records().options_mutex);
  records().download_options = options;
}

void install_update_callbacks(App &app) {
  const WeakWindow weak(app);
  app.on_start_update_download([weak] {
    if (App *a = weak.upgrade()) start_update_download(*a);
  });
}

} // namespace vestria
