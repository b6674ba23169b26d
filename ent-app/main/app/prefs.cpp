/*
 * Keeps the skin and motion choice in a small JSON file. Reading goes from read_prefs through
 * parse_prefs to parse_record, and one bad value discards the whole record. The handlers change
 * the window first and then save what it holds, so a failed write leaves the choice in effect and
 * only raises the notice.
 */
#include "ent-app/main/app/prefs.h"

#include <limits>
#include <system_error>

#include "common/json_util.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/catalog.h"
#include "platform/file_io.h"
#include "platform/known_folders.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace vestria {
namespace {

constexpr const char *kPrefsFile = "prefs.json";

// Leaves `out` alone on failure. 3000000000 exceeds the int maximum of 2147483647 and is refused
// before the cast could change it; -1 passes here and is turned down by parse_prefs.
bool read_skin(const json &v, int &out) {
  if (!v.is_number_integer()) return false;  // floats, strings, null are invalid
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
    out = static_cast<int>(u);
    return true;
  }
  const auto i = v.get<std::int64_t>();
  if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(i);
  return true;
}

// Takes an object or a positional array, where absent values keep their defaults: [3] gives skin 3
// with motion on, {"motion": false} gives skin 0 with motion off. Unknown keys are ignored, but a
// third array element fails the record.
std::optional<Prefs> parse_record(std::string_view text) {
  auto value = parse_json_strict(text);
  if (!value) return std::nullopt;
  Prefs p;
  if (value->is_object()) {
    if (auto it = value->find("skin_index"); it != value->end() && !read_skin(*it, p.skin_index)) return std::nullopt;
    if (auto it = value->find("motion"); it != value->end()) {
      if (!it->is_boolean()) return std::nullopt;
      p.motion = it->get<bool>();
    }
    return p;
  }
  if (value->is_array()) {
    if (value->size() > 2) return std::nullopt;
    if (value->size() >= 1 && !read_skin((*value)[0], p.skin_index)) return std::nullopt;
    if (value->size() == 2) {
      if (!(*value)[1].is_boolean()) return std::nullopt;
      p.motion = (*value)[1].get<bool>();
    }
    return p;
  }
  return std::nullopt;
}

} // namespace

fs::path app_config_dir() { return platform::config_folder(); }

bool ensure_config_dir() { return platform::ensure_dir(app_config_dir()); }

Prefs parse_prefs(std::string_view text) {
  auto p = parse_record(text);
  // A skin out of range also resets motion, even if the file held a valid false.
  if (!p || p->skin_index < 0 || p->skin_index >= kSkinCount) return Prefs{};
  return *p;
}

// Built by hand to fix key order and layout; an integer and a boolean need no escaping. The keys
// must match those parse_record looks up.
std::string prefs_text(const Prefs &prefs) {
  return "{\n  \"skin_index\": " + std::to_string(prefs.skin_index) + ",\n  \"motion\": " +
         (prefs.motion ? "true" : "false") + "\n}";
}

Prefs read_prefs() {
  const auto text = platform::read_file(app_config_dir() / kPrefsFile);
  if (!text) return Prefs{};
  return parse_prefs(*text);
}

bool save_prefs(const App &app) {
  if (!ensure_config_dir()) return false;
  return platform::write_file_atomic(app_config_dir() / kPrefsFile,
                                     prefs_text({app.skin_index(), app.motion_enabled()}));
}

void report_prefs_saved(App &app, bool saved) {
  if (!saved) app.set_prefs_notice(QString::fromUtf8(kPrefsNotSaved));
}

void select_skin(App &app, int index) {
  app.set_skin_index(index);
  report_prefs_saved(app, save_prefs(app));
}

void toggle_motion(App &app) {
  app.set_motion_enabled(!app.motion_enabled());
  report_prefs_saved(app, save_prefs(app));
}

void reset_appearance(App &app) {
  // The same values as the defaults in Prefs, repeated here; change both together.
  app.set_skin_index(0);
  app.set_motion_enabled(true);
  report_prefs_saved(app, save_prefs(app));
}

} // namespace vestria
