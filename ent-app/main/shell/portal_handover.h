// Opening portal pages: the embedded-web theme file, the start of the portal program and the browser fallback.
#pragma once

#include <QString>

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ent-app/main/app/catalog.h"
#include "platform/process_launcher.h"

namespace vestria {

class App;

// The ten embedded-web themes are the first ten of portal::portal_theme_table(), in the order of the settings
// page's cards; index 0 is the default.
inline constexpr std::string_view kDefaultPortalTheme = "flight-white";
// Position of `id` among the ten (exact match: case counts, no trimming).
std::optional<int> portal_theme_position(std::string_view id);

// "portal-theme.json": {"theme": id}, two-space indent, no final line break.
std::string portal_theme_file_text(std::string_view id);
// The stored string, verbatim (portal::read_stored_theme of app_config_dir).
std::optional<std::string> read_portal_theme();
// The stored theme when it is one of the ten ids, else the default. Reads the file on every call.
std::string current_portal_theme(const std::filesystem::path &config_dir);
std::string current_portal_theme();
// Creates the folder and replaces the file as a whole; failures are silent.
// False when the file could not be written.
bool save_portal_theme(const std::filesystem::path &config_dir, std::string_view id);
bool save_portal_theme(std::string_view id);

// What open_portal needs of the system; tests put their own functions here.
struct PortalSystem {
  std::function<std::optional<std::filesystem::path>()> executable_dir;
  // Starts the portal; once the started portal has its window up or has ended, calls the last argument (when
  // given) once, on any thread.
  std::function<platform::LaunchResult(const std::filesystem::path &, const std::vector<std::string> &,
                                       const std::function<void()> &)>
      launch;
  // The web origin of the platform set by VESTRIA_ENT_BASE; none when it is unset (or names no origin).
  std::function<std::optional<std::string>()> platform_origin;
  std::function<void(const std::string &)> open_url;
  std::function<void(const std::string &)> error_line;  // one line on standard error (no line break given)
  // Brings the window of a portal start with these arguments to the front; returns at once.
  std::function<void(const std::vector<std::string> &)> raise;
};
// How long after its start a failing portal counts as one that could not start.
inline constexpr std::chrono::seconds kPortalStartWatch{5};
// How long a started portal's window is waited for before the main window stops saying that it opens (a portal
// that could not open its channel never answers; its window comes all the same).
inline constexpr std::chrono::seconds kPortalWindowWait{60};
// What the portal's environment gets on top of ours: the web engine's sandbox switch when we run as root
// and it is not set.
std::vector<std::string> portal_environment(bool root, bool sandbox_switch_set);
// "门户启动失败：…" for a portal that ended at once.
QString portal_failure_text(const platform::ProgramEnd &end);
// Writes how a portal that ended at once ended, and its last error lines, to the portal's log.
void note_portal_end(const platform::ProgramEnd &end);

// The real system: own executable's folder, the watched launcher (a portal that fails at once is reported
// in portal_status; its window up is learnt from its single-instance channel, its end from the watch), the
// VESTRIA_ENT_BASE origin, the desktop URL opener, stderr.
PortalSystem real_portal_system();
// The one used by the handlers (the real system unless replaced).
PortalSystem &portal_system();

// The folder of the running executable; none when the system cannot tell.
std::optional<std::filesystem::path> own_executable_dir();
// "pexo-portal.exe", then "pexo-portal", in `dir`; only a regular file counts.
std::optional<std::filesystem::path> find_portal_program(const std::filesystem::path &dir);

// Opens `page_path` (trimmed; blank = "/enterprise/") with `theme_id` in a new portal window, or in the
// browser when the portal program is missing or cannot be started (only a path that begins with "/").
// With a platform origin, a path beginning with "/" is also handed over as "--url" on that origin. Clears
// portal_status. True when the portal program was started (its window is on its way); `settled` is then
// called once that window is up or the portal ended (see PortalSystem::launch).
bool open_portal(const QString &page_path, const QString &theme_id, const PortalSystem &system,
                 const std::function<void()> &settled = {});
bool open_portal(const QString &page_path, const QString &theme_id);

// What the main window says until the portal has its window up or has ended.
inline constexpr const char *kPortalOpeningText = "正在打开企业门户窗口…";
// A click on a portal entry: the press of `key` opens the page (open_portal), and says so in portal_status and
// holds the key until the portal has its window up or ended (its window takes seconds to come); a click while
// it is held brings that window to the front instead of opening another.
void open_portal_entry(App &app, const QString &key, const QString &page_path, const QString &theme_id);

// Window callback handlers.
void open_portal_home(App &app);
void open_portal_path(App &app, const QString &page_path);
void choose_portal_theme(App &app, int index);
void reset_portal_theme(App &app);
// Start-up: portal_theme_index from the stored theme when it is one of the ten ids; otherwise unchanged.
void apply_stored_portal_theme(App &app);

} // namespace vestria
