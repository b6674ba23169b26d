// The configuration folder and the appearance preferences ("prefs.json").
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vestria {

class App;

// Roaming application data (else ".") joined with "VestriaEnterprise". Reads nothing, creates nothing.
std::filesystem::path app_config_dir();
// Creates the configuration folder with its parents; false when that fails.
bool ensure_config_dir();

struct Prefs {
  int skin_index = 0;
  bool motion = true;
  bool operator==(const Prefs &) const = default;
};

// The record of a "prefs.json" text; any fault, or a skin outside 0..11, gives the defaults.
Prefs parse_prefs(std::string_view text);
// The file's exact written form (two-space indent, no final line break).
std::string prefs_text(const Prefs &prefs);
// Reads "prefs.json" of the configuration folder (defaults when missing or unreadable).
Prefs read_prefs();
// Shown on the settings page once an appearance choice could not be written.
inline constexpr const char *kPrefsNotSaved = "外观设置未能保存到本机，下次启动将恢复为之前的设置";

// Writes the window's skin and motion to "prefs.json"; false when it could not be written.
bool save_prefs(const App &app);
// After an appearance file that could not be written: the settings page says so (one line for the run).
void report_prefs_saved(App &app, bool saved);

// Handlers of the appearance callbacks.
void select_skin(App &app, int index);
void toggle_motion(App &app);
void reset_appearance(App &app);

} // namespace vestria
