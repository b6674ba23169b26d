/*
 * Handles the buttons of the first-run card and records on disk that the guide was seen. Each
 * handler hides the card first and then writes the marker, so a slow or failed write never keeps
 * the card open. They differ in what follows: a notice, a jump to the agents page, or the start of
 * a task.
 */
#include "ent-app/main/pages/cockpit/guide.h"

#include "common/qtext.h"

#include <chrono>

#include <vestria/settings.h>

#include "ent-app/main/app/action.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/prefs.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/app/ui_thread.h"
#include "platform/file_io.h"

namespace vestria {

std::filesystem::path guide_marker_path() { return app_config_dir() / "guide-190.seen"; }

// A negative time, as from a clock set before 1970, is written as 0: -5 gives "seen_at": 0. The
// version goes between the quotes without escaping, so it must hold no quote or backslash.
std::string guide_marker_text(std::int64_t seen_at) {
  if (seen_at < 0) seen_at = 0;
  return "{\n"
         "  \"guide\": \"first-run-190\",\n"
         "  \"seen\": true,\n"
         "  \"seen_at\": " +
         std::to_string(seen_at) +
         ",\n"
         "  \"version\": \"" +
         std::string(settings::kVersion) +
         "\"\n"
         "}\n";
}

// The folder has to exist before the atomic write, so a failure to create it ends the call with
// false and no write is tried.
bool write_guide_marker() {
  if (!ensure_config_dir()) return false;
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  return platform::write_file_atomic(guide_marker_path(), guide_marker_text(static_cast<std::int64_t>(now)));
}

void dismiss_guide(App &app) {
  app.set_guide_visible(false);
  if (write_guide_marker()) {
    const std::string path = guide_marker_path().string();
    app.set_cockpit_notice(QStringLiteral("引导已记下，下次启动不再出现（标记：") +
                           to_qstring(path) +
                           QStringLiteral("）"));
  } else {
    app.set_cockpit_notice(QStringLiteral("引导已关闭，但本机标记写入失败，下次启动可能还会出现"));
  }
}

// The result of the marker write is not used: the page change goes ahead either way.
void guide_try_task(App &app) {
  app.set_guide_visible(false);
  write_guide_marker();
  app.set_page_index(PageId::Agents);
  refresh_page(app, PageId::Agents);
}

void close_guide(App &app) {
  app.set_guide_visible(false);
  write_guide_marker();
  app.start_task_shortcut();
}

void install_guide_callbacks(App &app) {
  const WeakWindow weak(app);
  // The three buttons write the one marker file: one press of them at a time.
  const std::vector<QString> keys = {action_key("guide")};
  app.on_dismiss_guide(guarded<>(weak, [keys](App &a) { run_action_now(a, keys, dismiss_guide); }));
  app.on_guide_try_task(guarded<>(weak, [keys](App &a) { run_action_now(a, keys, guide_try_task); }));
  app.on_close_guide(guarded<>(weak, [keys](App &a) { run_action_now(a, keys, close_guide); }));
}

} // namespace vestria
