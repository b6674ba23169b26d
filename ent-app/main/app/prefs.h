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
// Writes the window's skin and motion to "prefs.json"; failures are silent.
void save_prefs(const App &app);

// Handlers of the appearance callbacks.
void select_skin(App &app, int index);
void toggle_motion(App &app);
void reset_appearance(App &app);

} // namespace vestria
