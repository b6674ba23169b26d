/*
 * Holds the one window object and swaps the row models behind its list properties. A list setter
 * hands a fresh model to replace_rows, which drops it when the rows match and otherwise adopts it.
 * The setter emits its change signal only on true.
 */
#include "ent-app/main/app/app.h"

#include <QByteArray>
#include <QMetaProperty>
#include <QPointer>
#include <QQmlEngine>

#include <algorithm>
#include <utility>

namespace vestria {
namespace {
App *g_current = nullptr;  // UI thread only
} // namespace

App &App::instance() {
  if (g_current == nullptr) g_current = new App;
  return *g_current;
}

App *App::current() { return g_current; }

App::~App() {
  if (g_current == this) g_current = nullptr;
}

App *App::create(QQmlEngine *, QJSEngine *) {
  App *app = &instance();
  QQmlEngine::setObjectOwnership(app, QQmlEngine::CppOwnership);
  return app;
}

RowList *App::adopt_rows(std::unique_ptr<RowList> rows) {
  rows->setParent(this);
  QQmlEngine::setObjectOwnership(rows.get(), QQmlEngine::CppOwnership);
  return rows.release();
}

RowList *App::empty_rows() { return adopt_rows(rows_of(QVariantList())); }

bool App::replace_rows(RowList *&slot, std::unique_ptr<RowList> fresh) {
  if (slot->same_rows(*fresh)) return false;
  // Views may still point at the old model until the setter's signal, so it is deleted later, from
  // the event loop.
  std::exchange(slot, adopt_rows(std::move(fresh)))->deleteLater();
  return true;
}

bool App::demo_code_entered() const {
  return m_access_code.toUtf8() == QByteArray(settings::kDemoAccessCode);
}

void App::reset_property(std::string_view name) {
  // Copied because a string_view need not end in a null. An unknown name gives index -1 and an
  // invalid property, which is not resettable.
  const QByteArray key(name.data(), static_cast<qsizetype>(name.size()));
  const QMetaProperty property = metaObject()->property(metaObject()->indexOfProperty(key.constData()));
  if (property.isResettable()) property.reset(this);
}

double App::side_art_width_for(double window_width) {
  if (window_width < 2000.0) return 0.0;
  // 2000 gives 244, raised to 320; 3000 gives 366; 4000 gives 488, cut to 420.
  return std::clamp(window_width * 0.122, 320.0, 420.0);
}

} // namespace vestria
