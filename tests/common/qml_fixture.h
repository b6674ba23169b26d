// Loads one component of the Vestria module (or a small QML text using it) with a real engine, optionally in a
// window, and finds its elements by objectName through the item tree (Loader items included).
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <QVariantMap>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/still_picture.h"
#include "ent-app/main/startup/run_app.h"
#include "tests/common/test_support.h"

namespace vestria::test {

// The folder $VESTRIA_SHOTS names (created), or empty: then no test saves a screenshot.
inline QString shots_dir() {
  const QString dir = qEnvironmentVariable("VESTRIA_SHOTS");
  if (!dir.isEmpty()) QDir().mkpath(dir);
  return dir;
}

// Saves `image` as <shots_dir>/<name>.png; without the folder, nothing.
inline void save_shot(const QImage &image, const QString &name) {
  const QString dir = shots_dir();
  if (!dir.isEmpty()) image.save(dir + "/" + name + ".png");
}

// Saves a frame of `window` once `wait_ms` have let pending changes and image loads through; without the
// folder, nothing (and no wait).
inline void save_shot(QQuickWindow *window, const QString &name, int wait_ms = 150) {
  if (window == nullptr || shots_dir().isEmpty()) return;
  QTest::qWait(wait_ms);
  save_shot(window->grabWindow(), name);
}

// Waits until `window` has drawn a frame begun after this call: what the last changes laid out is on screen.
inline bool wait_for_frame(QQuickWindow *window, int ms = 30000) {
  if (window == nullptr) return false;
  // A swap counts only after a synchronisation that began after this call (its polish lays out the last
  // changes): a frame the render thread had already synchronised swaps first and would show the old layout.
  // Both signals come from the render thread in order; the state outlives a signal still being delivered.
  struct State {
    std::atomic<bool> synced{false};
    std::atomic<bool> swapped{false};
  };
  auto state = std::make_shared<State>();
  const QMetaObject::Connection sync = QObject::connect(
      window, &QQuickWindow::beforeSynchronizing, window, [state] { state->synced = true; }, Qt::DirectConnection);
  const QMetaObject::Connection swap = QObject::connect(
      window, &QQuickWindow::frameSwapped, window,
      [state] {
        if (state->synced) state->swapped = true;
      },
      Qt::DirectConnection);
  window->update();
  const bool done = wait_until([&state] { return state->swapped.load(); }, ms);
  QObject::disconnect(sync);
  QObject::disconnect(swap);
  return done;
}

// Waits until the views of `window` have made every delegate they create in the background (a screen built under
// the splash, and one still being made stands unpositioned and not yet laid out, where nothing draws it), then for
// a frame; again while that frame started more of them; then for one frame more: a list makes the rows that come
// into view while that frame is laid out, and what they change a turn later (a list's sideways width) lands
// after it. What is left is what the user sees.
inline bool wait_until_laid_out(QQuickWindow *window, int ms = 60000) {
  QQmlEngine *engine = window == nullptr ? nullptr : qmlEngine(window);
  QQmlIncubationController *incubation = engine == nullptr ? nullptr : engine->incubationController();
  QElapsedTimer clock;
  clock.start();
  if (incubation == nullptr && !wait_for_frame(window, ms)) return false;
  while (incubation != nullptr) {
    const int left = ms - int(clock.elapsed());
    if (left <= 0 || !wait_until([incubation] { return incubation->incubatingObjectCount() == 0; }, left) ||
        !wait_for_frame(window, std::max(1, ms - int(clock.elapsed())))) {
      return false;
    }
    if (incubation->incubatingObjectCount() == 0) break;
  }
  QCoreApplication::processEvents();
  return wait_for_frame(window, std::max(1, ms - int(clock.elapsed())));
}

// Waits until no picture under `root` is being decoded: neither an Image loading in the background nor a
// StillPicture (decoded on a pool thread, which a loaded machine runs late). A frame grabbed before then shows the
// old picture or none. The items are gathered again at each poll: a slot may make a picture meanwhile.
inline bool wait_until_pictures_decoded(QQuickItem *root, int ms = 60000) {
  return wait_until([root] {
    QList<QQuickItem *> items;
    if (root != nullptr) collect_items(root, items);
    return std::none_of(items.begin(), items.end(), [](QQuickItem *item) {
      return (item->inherits("QQuickImageBase") || qobject_cast<StillPicture *>(item) != nullptr) &&
             item->property("status").toInt() == 2;  // Image.Loading
    });
  }, ms);
}

// Pixels of `item`'s area, as its window draws it now, within `tolerance` of `colour` in each channel: the ink
// a text of that colour left there. Zero when nothing was drawn, whatever the item's own properties say.
inline int ink_pixels(QQuickItem *item, const QColor &colour, int tolerance = 40) {
  if (item == nullptr || item->window() == nullptr) return 0;
  const QImage frame = item->window()->grabWindow();
  const qreal dpr = frame.devicePixelRatio() > 0 ? frame.devicePixelRatio() : 1.0;
  const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
  const QRect area =
      QRectF(scene.x() * dpr, scene.y() * dpr, scene.width() * dpr, scene.height() * dpr).toAlignedRect() &
      frame.rect();
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = frame.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
          std::abs(c.blue() - colour.blue()) <= tolerance) {
        ++count;
      }
    }
  }
  return count;
}

// The text `item` shows, or "<missing>" when there is no item.
inline QString text_of(QQuickItem *item) {
  return item == nullptr ? QStringLiteral("<missing>") : item->property("text").toString();
}

// Lets a pending polish through: a layout places its children only then, so a view that has just appeared may
// still stand where it was made until its next frame, which on a busy machine can come after the click. A person
// clicks where the item is drawn.
inline void settle_layout(QQuickItem *item) {
  if (QQuickTest::qIsPolishScheduled(item->window())) (void)QQuickTest::qWaitForPolish(item->window());
}

// A left click at the centre of `item`, in the window it is shown in.
inline void click(QQuickItem *item) {
  ASSERT_NE(item, nullptr);
  ASSERT_NE(item->window(), nullptr) << item->objectName().toStdString();
  settle_layout(item);
  const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
  QTest::mouseClick(item->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

// The visible items named `name` under `root` once pending events are through, in tree order.
inline QList<QQuickItem *> visible_items(QQuickItem *root, const QString &name) {
  QCoreApplication::processEvents();
  QList<QQuickItem *> items, hits;
  if (root == nullptr) return hits;
  collect_items(root, items);
  for (QQuickItem *i : items) {
    if (i->objectName() == name && i->isVisible()) hits.append(i);
  }
  return hits;
}

class QmlItem {
 public:
  // `source`: a module file such as "SkinBackdrop.qml", or QML text (contains a '{'). An invalid `size` leaves
  // the item at its own size (outside a window only). `inputs` sets the component's required properties.
  explicit QmlItem(const QString &source, bool in_window = false, QSize size = QSize(1440, 900),
                   const QVariantMap &inputs = {}) {
    engine_ = std::make_unique<QQmlEngine>();
    engine_->addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(engine_.get());
    if (source.contains(QLatin1Char('{'))) {
      component.setData(source.toUtf8(), QUrl("qrc:/uifound/inline.qml"));
    } else {
      component.loadUrl(QUrl("qrc:/Vestria/" + source));
    }
    errors_ = component.errorString();
    // Created step by step: a creation refused for a missing required property hands back nothing, and
    // createWithInitialProperties would leave the half-made object behind.
    QObject *object = component.beginCreate(engine_->rootContext());
    if (object != nullptr) {
      component.setInitialProperties(object, inputs);
      component.completeCreate();
      if (component.isError()) {
        delete object;
        object = nullptr;
      }
    }
    item_ = qobject_cast<QQuickItem *>(object);
    if (item_ == nullptr && errors_.isEmpty()) errors_ = component.errorString();
    if (item_ == nullptr) return;
    if (in_window) {
      window_ = std::make_unique<QQuickWindow>();
      window_->resize(size);
      item_->setParentItem(window_->contentItem());
      window_->show();
      exposed_ = QTest::qWaitForWindowExposed(window_.get());
    }
    if (size.isValid()) item_->setSize(QSizeF(size));
  }
  ~QmlItem() {
    delete item_;
    window_.reset();
    engine_.reset();
  }

  QQuickItem *item() const { return item_; }
  QQuickWindow *window() const { return exposed_ ? window_.get() : nullptr; }
  const QString &errors() const { return errors_; }
  QQuickItem *find(const char *name) const { return find_item(item_, QString::fromUtf8(name)); }
  QVariant get(const char *prop) const { return item_->property(prop); }
  void set(const char *prop, const QVariant &v) { item_->setProperty(prop, v); }
  void resize(QSize size) {
    if (window_) window_->resize(size);
    item_->setSize(QSizeF(size));
  }
  // Until what the last changes set off is laid out and drawn (outside a window: posted events handled).
  bool settle() {
    QCoreApplication::processEvents();
    return window() == nullptr || wait_until_laid_out(window());
  }
  // A rendered frame of the window after pending changes are through.
  QImage grab() {
    settle();
    return window_->grabWindow();
  }

 private:
  std::unique_ptr<QQmlEngine> engine_;
  std::unique_ptr<QQuickWindow> window_;
  QQuickItem *item_ = nullptr;
  QString errors_;
  bool exposed_ = false;
};

// The rows a ReadOnlyList has made (those with a min_width), top to bottom.
inline QList<QQuickItem *> list_rows(QQuickItem *list) {
  QList<QQuickItem *> rows;
  auto *content = qvariant_cast<QQuickItem *>(list->property("contentItem"));
  if (content == nullptr) return rows;
  for (QQuickItem *child : content->childItems()) {
    if (child->property("min_width").isValid() && child->isVisible() && !pooled_row(child)) rows.append(child);
  }
  std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
  return rows;
}

// The real root component over a fresh App: the one window harness of the tests. `prepare` writes App before the
// window loads (by default the program's start values).
class RootWindow {
 public:
  using Prepare = std::function<void(App &)>;

  // `root_properties`: initial values of the root's own properties, as the start-up sets them before the load;
  // `before_load`: what the start-up asks of the engine before the load.
  explicit RootWindow(QSize size = QSize(1440, 900), bool show = true, const Prepare &prepare = apply_start_values,
                      const QVariantMap &root_properties = {},
                      const std::function<void(QQmlEngine &)> &before_load = {})
      : app_(fresh_app()) {
    if (prepare) prepare(app_);
    engine_ = std::make_unique<QQmlApplicationEngine>();
    engine_->setInitialProperties(root_properties);
    if (before_load) before_load(*engine_);
    engine_->load(QUrl("qrc:/Vestria/AppRoot.qml"));
    window_ = engine_->rootObjects().isEmpty() ? nullptr
                                               : qobject_cast<QQuickWindow *>(engine_->rootObjects().first());
    if (window_ == nullptr) return;
    window_->resize(size);
    if (show) {
      window_->show();
      if (!QTest::qWaitForWindowExposed(window_)) window_ = nullptr;
      // Under the splash both screens are built after the first frame, in the background: wait until they are.
      if (window_ != nullptr) wait_until([this] { return window_->property("first_frame_drawn").toBool(); }, 60000);
      for (const char *name : {"loginLoader", "workspaceLoader"}) {
        QQuickItem *loader = find(name);
        if (loader != nullptr && loader->property("active").toBool())
          wait_until([loader] { return loader->property("status").toInt() != 2; }, 60000);  // 2: Loading
      }
    }
  }
  ~RootWindow() { engine_.reset(); }

  App &app() { return app_; }
  QQuickWindow *window() const { return window_; }
  // Resizes the window and waits until its content has the new size.
  bool resize(QSize size) {
    window_->resize(size);
    return wait_until([&] { return window_->contentItem()->size() == QSizeF(size); }, 60000);
  }
  QQuickItem *find(const char *name) const { return find(QString::fromUtf8(name)); }
  QQuickItem *find(const QString &name) const {
    return window_ == nullptr ? nullptr : find_item(window_->contentItem(), name);
  }
  // The item a Loader named `loader` holds, or nullptr.
  QQuickItem *loaded(const QString &loader) const {
    QQuickItem *l = find(loader);
    return l == nullptr ? nullptr : l->property("item").value<QQuickItem *>();
  }

 private:
  App &app_;
  std::unique_ptr<QQmlApplicationEngine> engine_;
  QQuickWindow *window_ = nullptr;
};

} // namespace vestria::test
