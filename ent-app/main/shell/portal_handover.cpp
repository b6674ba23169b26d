#include "ent-app/main/shell/portal_handover.h"

#include "common/json_util.h"
#include "common/qtext.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>


#include <nlohmann/json.hpp>
#include <vestria/settings.h>

#include "common/json_util.h"
#include "ent-app/main/app/action.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/prefs.h"
#include "ent-app/main/app/ui_thread.h"
#include "platform/file_io.h"
#include "platform/known_folders.h"
#include "platform/url_opener.h"
#include "portal/launch/portal_launch.h"
#include "portal/launch/portal_theme.h"
#include "portal/launch/single_instance.h"

namespace fs = std::filesystem;

namespace vestria {
namespace {

// The footer's portal line and whether it tells a failure: set together, so its colour never reads the text.
void show_portal_status(App &app, const QString &text, bool failed) {
  app.set_portal_failed(failed);
  app.set_portal_status(text);
}

} // namespace

std::optional<int> portal_theme_position(std::string_view id) {
  const auto &t = portal::portal_theme_table();
  for (int i = 0; i < kPortalThemeCount; ++i)
    if (t[i].id == id) return i;
  return std::nullopt;
}

std::string portal_theme_file_text(std::string_view id) {
  nlohmann::ordered_json j;
  j["theme"] = std::string(id);
  return j.dump(2);
}

std::optional<std::string> read_portal_theme() { return portal::read_stored_theme(app_config_dir()); }

std::string current_portal_theme(const fs::path &config_dir) {
  const auto stored = portal::read_stored_theme(config_dir);
  if (stored && portal_theme_position(*stored)) return *stored;
  return std::string(kDefaultPortalTheme);
}

std::string current_portal_theme() { return current_portal_theme(app_config_dir()); }

bool save_portal_theme(const fs::path &config_dir, std::string_view id) {
  if (!platform::ensure_dir(config_dir)) return false;
  return platform::write_file_atomic(config_dir / portal::kThemeFileName, portal_theme_file_text(id));
}

bool save_portal_theme(std::string_view id) { return save_portal_theme(app_config_dir(), id); }

std::optional<fs::path> own_executable_dir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty() || !exe.has_parent_path()) return std::nullopt;
  return exe.parent_path();
}

std::optional<fs::path> find_portal_program(const fs::path &dir) {
  for (const char *name : {"pexo-portal.exe", "pexo-portal"}) {
    std::error_code ec;
    const fs::path candidate = dir / name;
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

std::vector<std::string> portal_environment(bool root, bool sandbox_switch_set) {
  // Chromium refuses to start as root with its sandbox on; scripts/run sets the same switch.
  if (root && !sandbox_switch_set) return {"QTWEBENGINE_DISABLE_SANDBOX=1"};
  return {};
}

QString portal_failure_text(const platform::ProgramEnd &end) {
  const std::string what = end.signalled ? "被信号 " + std::to_string(end.code) + " 终止"
                                         : "退出状态 " + std::to_string(end.code);
  // The whole path: the log lives in a private temporary folder the user would not find by its name alone.
  const auto log = portal::portal_log_path();
  return to_qstring("门户启动失败：" + what + "（原因见 " + (log ? log->string() : std::string("pexo-portal.log")) + "）");
}

void note_portal_end(const platform::ProgramEnd &end) {
  // The portal may end before it wrote a line of its own (a library missing, a bad display): the text shown
  // names its log, so the log says at least how it ended and what it said last.
  portal::append_portal_log(std::string("ended during start-up (") +
                            (end.signalled ? "signal " : "exit ") + std::to_string(end.code) + "), seen by vestria-ent");
  for (const std::string &line : end.last_error_lines) portal::append_portal_log("stderr: " + one_line(line));
}

std::optional<std::string> private_platform_origin() {
  const char *base = std::getenv("VESTRIA_ENT_BASE");
  if (!base) return std::nullopt;
  return portal::web_origin(base);
}

PortalSystem real_portal_system() {
  PortalSystem s;
  s.executable_dir = own_executable_dir;
  // The portal writes to our standard output and error; a portal that ends at once with a failure is told
  // in the window.
  s.launch = [](const fs::path &program, const std::vector<std::string> &args, const std::function<void()> &settled) {
    const WeakWindow weak = App::current() ? WeakWindow(*App::current()) : WeakWindow();
    // Told once, by whichever comes first: the window up or the portal's end.
    struct Settle {
      std::once_flag once;
      std::function<void()> f;
      std::atomic<bool> ended{false};
      void operator()() {
        std::call_once(once, [this] {
          if (f) f();
        });
      }
    };
    const auto settle = std::make_shared<Settle>();
    settle->f = settled;
    const platform::LaunchResult r = platform::launch_watched(
        program, args, portal_environment(::geteuid() == 0, std::getenv("QTWEBENGINE_DISABLE_SANDBOX") != nullptr),
        kPortalStartWatch,
        [weak](const platform::ProgramEnd &end) {
          note_portal_end(end);
          const QString text = portal_failure_text(end);
          post_to_ui(weak, [text](App &app) { show_portal_status(app, text, true); });
        },
        [settle] {
          settle->ended = true;
          (*settle)();
        });
    if (!r.started || !settled) return r;
    // The portal answers on its channel once its first window is up (a start handed to a running portal ends
    // once that one has opened the window). Until it listens, it is asked again a moment later.
    start_worker([settle] {
      const auto run = platform::temp_folder();
      const auto until = std::chrono::steady_clock::now() + kPortalWindowWait;
      while (run && !settle->ended && std::chrono::steady_clock::now() < until) {
        if (portal::portal_window_up(portal::webview_data_dir(), *run)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
      (*settle)();
    });
    return r;
  };
  s.platform_origin = private_platform_origin;
  // Handed to the running portal, which brings that page's window to the front. A portal still starting
  // listens for nothing yet: its window comes up on its own.
  s.raise = [](const std::vector<std::string> &args) {
    start_worker([args] {
      const auto run = platform::temp_folder();
      if (!run) return;
      std::vector<std::string> raise = args;
      raise.emplace_back(portal::kRaiseSwitch);
      (void)portal::hand_over_to_running(portal::webview_data_dir(), *run, {raise, app_config_dir()});
    });
  };
  s.open_url = [](const std::string &url) { (void)platform::open_url(url); };
  s.error_line = [](const std::string &line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
  };
  return s;
}

PortalSystem &portal_system() {
  static PortalSystem system = real_portal_system();
  return system;
}

namespace {

QString page_path_or_home(const QString &page_path) {
  const QString trimmed = page_path.trimmed();
  return trimmed.isEmpty() ? QStringLiteral("/enterprise/") : trimmed;
}

// The portal's arguments for `path`: the page, the theme and, for a private platform, the address on it.
std::vector<std::string> portal_args(const std::string &path, const QString &theme_id, const PortalSystem &system) {
  std::vector<std::string> args = {path, "--theme=" + theme_id.toStdString()};
  // A private platform's pages come from that platform, the only origin its token may go to.
  if (const auto origin = system.platform_origin ? system.platform_origin() : std::nullopt;
      origin && path.front() == '/') {
    args.push_back("--url");
    args.push_back(*origin + path);
  }
  return args;
}

} // namespace

bool open_portal(const QString &page_path, const QString &theme_id, const PortalSystem &system,
                 const std::function<void()> &settled) {
  const std::string path = page_path_or_home(page_path).toStdString();
  if (App *app = App::current()) show_portal_status(*app, {}, false);

  bool missing = true;
  if (const auto dir = system.executable_dir()) {
    if (const auto program = find_portal_program(*dir)) {
      missing = false;
      const platform::LaunchResult r = system.launch(*program, portal_args(path, theme_id, system), settled);
      if (r.started) return true;
      system.error_line("[portal] 启动 " + program->string() + " 失败: " + r.error);
    }
  }
  if (missing) system.error_line("[portal] 未找到 pexo-portal.exe（安装目录同级），退级系统浏览器");
  // Joined as they are, a path without its leading "/" would name another host.
  if (path.front() != '/') {
    system.error_line("[portal] 页面路径不以 / 开头，未打开浏览器：" + path);
    return false;
  }
  system.open_url(std::string(settings::kDefaultEndpoint) + path);
  return false;
}

void open_portal_entry(App &app, const QString &key, const QString &page_path, const QString &theme_id) {
  const std::vector<QString> keys = {key};
  const PortalSystem &system = portal_system();
  if (action_held(app, keys)) {
    // The window of the first click is on its way: it comes to the front rather than a second one opening.
    if (system.raise) system.raise(portal_args(page_path_or_home(page_path).toStdString(), theme_id, system));
    return;
  }
  // Held, and said (only for a portal window on its way, not for the browser fallback), until the window is up
  // or the portal ended (a failure's text replaces the notice then).
  const ActionHold hold = ActionStart::claim(app, keys);
  if (!ActionStart::held(hold)) return;
  const QString opening = QString::fromUtf8(kPortalOpeningText);
  const std::function<void()> opened = hold.part();
  const auto settled = [weak = WeakWindow(app), opened] {
    post_to_ui(weak, [opened](App &w) {
      if (!w.portal_failed()) show_portal_status(w, {}, false);
      opened();
    });
  };
  if (open_portal(page_path, theme_id, system, settled)) {
    show_portal_status(app, opening, false);
  } else {
    opened();
  }
  ActionStart::finish(hold);
}

bool open_portal(const QString &page_path, const QString &theme_id) {
  return open_portal(page_path, theme_id, portal_system());
}

void open_portal_home(App &app) {
  open_portal_entry(app, action_key("open_portal_home"), QStringLiteral("/enterprise/"),
                    QString::fromStdString(current_portal_theme()));
}

void open_portal_path(App &app, const QString &page_path) {
  open_portal_entry(app, action_key("open_portal_path", page_path), page_path,
                    QString::fromStdString(current_portal_theme()));
}

void choose_portal_theme(App &app, int index) {
  index = std::clamp(index, 0, kPortalThemeCount - 1);
  const std::string_view id = portal::portal_theme_table()[static_cast<std::size_t>(index)].id;
  app.set_portal_theme_index(index);
  report_prefs_saved(app, save_portal_theme(id));
  open_portal(QStringLiteral("/enterprise/"), to_qstring(id));
}

void reset_portal_theme(App &app) {
  app.set_portal_theme_index(0);
  report_prefs_saved(app, save_portal_theme(kDefaultPortalTheme));
  open_portal(QStringLiteral("/enterprise/"), to_qstring(kDefaultPortalTheme));
}

void apply_stored_portal_theme(App &app) {
  if (const auto stored = read_portal_theme())
    if (const auto pos = portal_theme_position(*stored)) app.set_portal_theme_index(*pos);
}

} // namespace vestria
