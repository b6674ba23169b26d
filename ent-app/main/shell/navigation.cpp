#include "ent-app/main/shell/navigation.h"

#include <QVariantList>

#include <string_view>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/catalog.h"
#include "ent-app/main/app/pages.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/app/ui_thread.h"

namespace vestria {
namespace {

// Back to the state of an empty search: every entry visible, nothing highlighted, hub folded.
void reset_hub(App &app) {
  const int count = static_cast<int>(kNavEntries.size());
  app.set_nav_query(QString());
  QVariantList visible;
  visible.reserve(count);
  for (int i = 0; i < count; ++i) visible.append(true);
  app.set_nav_visible(visible);
  app.set_nav_match_count(count);
  app.set_hub_expanded(false);
  app.set_hub_highlight(-1);
}

} // namespace

int page_index_for_entry(const QString &entry_id) {
  const QByteArray utf8 = entry_id.toUtf8();
  const std::string_view id(utf8.constData(), static_cast<size_t>(utf8.size()));
  return page_index_of_entry(id);
}

void navigate_to_page(App &app, QString entry_id) {
  const int page = page_index_for_entry(entry_id);
  reset_hub(app);
  if (page < 0) return;
  app.set_page_index(page);
  refresh_page(app, page);
}

void install_navigation_callbacks(App &app) {
  const WeakWindow weak(app);
  app.on_navigate_entry(guarded<QString>(weak, [](App &a, QString id) { navigate_to_page(a, std::move(id)); }));
}

} // namespace vestria
