// Helpers shared by the tests of the main program.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJSValue>
#include <QQuickItem>
#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "ent-app/api/api_client.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/app_state.h"

namespace vestria::test {

// The press hold the program runs with, as the test main found it before shortening it for the other tests:
// the press tests put this back, so that they test the program's value, not a constant of their own.
inline int &program_action_hold_ms() {
  static int ms = -1;
  return ms;
}

// Points HOME and the XDG folders at a private temporary folder so no test touches the real home.
inline std::filesystem::path isolate_home() {
  static QTemporaryDir *dir = new QTemporaryDir;
  const QByteArray base = dir->path().toUtf8();
  qputenv("HOME", base);
  qputenv("XDG_CONFIG_HOME", base + "/config");
  qputenv("XDG_DATA_HOME", base + "/data");
  qputenv("XDG_RUNTIME_DIR", base + "/run");
  std::filesystem::create_directories(std::string(base.constData()) + "/run");
  std::filesystem::permissions(std::string(base.constData()) + "/run", std::filesystem::perms::owner_all);
  return std::filesystem::path(base.constData());
}

// A property's value as the rows or value it shows: a row list (read from App or from a page that holds it) as
// its list, a QML value as the variant it holds.
inline QVariant plain(const QVariant &v) {
  if (v.userType() == qMetaTypeId<QJSValue>()) return plain(v.value<QJSValue>().toVariant());
  if (v.canConvert<QObject *>()) {
    if (const auto *rows = qobject_cast<const RowList *>(v.value<QObject *>())) return rows->to_list();
  }
  return v;
}

// A fresh window interface with every property at its initial value.
inline App &fresh_app() {
  if (App *old = App::current()) delete old;
  return App::instance();
}

// Points the process-wide platform client at `base_url` (with `token` as its Bearer token) and returns it.
inline std::shared_ptr<ApiClient> use_state_client(const std::string &base_url, const std::string &token = {}) {
  ClientOptions options;
  options.base_url = base_url;
  auto client = build_api_client(options);
  if (!token.empty()) set_token(*client, token);
  auto state = app_state_lock();
  state->client = client;
  return client;
}

// A row that a list view keeps in its pool to show another row with later: the view no longer shows it (it is
// not drawn and takes no input), though the item stays visible, where it was, with the row it showed last.
inline bool pooled_row(QQuickItem *item) {
  QQuickItem *content = item->parentItem();
  QQuickItem *view = content != nullptr ? content->parentItem() : nullptr;
  if (view == nullptr || !view->inherits("QQuickListView")) return false;
  if (view->property("contentItem").value<QQuickItem *>() != content) return false;
  const QVariant index = item->property("index");
  if (!index.isValid()) return false;  // not a row: the view's own parts
  QQuickItem *shown = nullptr;
  QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, shown), Q_ARG(int, index.toInt()));
  return shown != item;
}

// The item named `name` in the tree below `root` (itself included), or nullptr. Rows waiting in a list's pool
// are not shown, and neither is anything in them.
inline QQuickItem *find_item(QQuickItem *root, const QString &name) {
  if (root == nullptr) return nullptr;
  if (root->objectName() == name) return root;
  for (QQuickItem *child : root->childItems()) {
    if (pooled_row(child)) continue;
    if (QQuickItem *hit = find_item(child, name)) return hit;
  }
  return nullptr;
}

// Every item below `root` (delegates and loaded items included, rows waiting in a list's pool left out), depth
// first.
inline void collect_items(QQuickItem *root, QList<QQuickItem *> &out) {
  for (QQuickItem *child : root->childItems()) {
    if (pooled_row(child)) continue;
    out.append(child);
    collect_items(child, out);
  }
}

// Processes events until `done` holds or `ms` pass. The limit only ends a wait that failed: it is long enough for a
// machine loaded many times over (a sanitized build beside others), where a frame or a load can take seconds.
inline bool wait_until(const std::function<bool()> &done, int ms = 30000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// A burst of presses: the first at once, each next one `gaps` ms after the one before, each at its time from the
// first. On a loaded machine a wait runs long, and chained waits would stretch the burst past the press hold,
// making it two presses.
inline void burst(std::initializer_list<int> gaps, const std::function<void()> &press) {
  QElapsedTimer since_first;
  since_first.start();
  press();
  qint64 due = 0;
  for (const int gap : gaps) {
    due += gap;
    while (since_first.elapsed() < due)
      QCoreApplication::processEvents(QEventLoop::AllEvents, static_cast<int>(due - since_first.elapsed()));
    press();
  }
}
// Three presses 80 ms apart, as a quick triple click gives them.
inline void triple_click(const std::function<void()> &press) { burst({80, 80}, press); }

// A page status line that says the page's load is still under way ("正在读取 … …").
inline bool loading_text(const QString &status) { return status.startsWith(QStringLiteral("正在读取")); }

} // namespace vestria::test
