/*
 * Turns a navigation entry id into a page switch: the id is looked up in the catalogue, the hub is
 * reset, and a known page is selected and then reloaded.
 */
#include "ent-app/main/shell/navigation.h"

#include <QVariantList>

#include <string_view>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/catalog.h"
#include "ent-app/main/app/pages.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/app/ui_thread.h"
#include "ent-app/main/shell/hub.h"

namespace vestria {

int page_index_for_entry(const QString &entry_id) {
  // The string_view below points into this array, so it needs a name that lives until the lookup
  // returns.
  const QByteArray utf8 = entry_id.toUtf8();
  const std::string_view id(utf8.constData(), static_cast<size_t>(utf8.size()));
  return page_index_of_entry(id);
}

void navigate_to_page(App &app, QString entry_id) {
  const int page = page_index_for_entry(entry_id);
  apply_hub_state(app, hub_initial_state());
  if (page < 0) return;
  app.set_page_index(page);
  refresh_page(app, page);
}

void install_navigation_callbacks(App &app) {
  const WeakWindow weak(app);
  app.on_navigate_entry(guarded<QString>(weak, [](App &a, QString id) { navigate_to_page(a, std::move(id)); }));
}

} // namespace vestria
