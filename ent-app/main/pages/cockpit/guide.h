// The first-run guide: the marker file "guide-190.seen" and the handlers of the first-run card's buttons.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace vestria {

class App;

// The configuration folder joined with "guide-190.seen".
std::filesystem::path guide_marker_path();
// The marker's exact bytes for `seen_at` seconds since 1970 (two-space indent, final line break).
std::string guide_marker_text(std::int64_t seen_at);
// Creates the configuration folder when needed and replaces the marker atomically; false on any failure.
bool write_guide_marker();

// Handlers of the three card buttons (UI thread).
void dismiss_guide(App &app);      // "知道了"
void guide_try_task(App &app);     // "看 190 个岗位"
void close_guide(App &app);        // "去试一单"

void install_guide_callbacks(App &app);

} // namespace vestria
