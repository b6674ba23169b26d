// Every page of the real window with the sample platform's long texts, at the narrowest window, the default
// one and 2560 x 1440: the window keeps a minimum width, no button outside a scrolling area leaves the window,
// no key figure is cut in the middle of a glyph, and a screenshot of each page is saved for a look.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTest>

#include <cmath>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/startup/callbacks.h"
#include "tests/common/platform_fixture.h"
#include "tests/common/qml_fixture.h"

namespace vestria {
namespace {

// Waits until the platform has seen no new request for a few polls: the page's loads are through.
void settle(const sample::SamplePlatform &platform) {
  std::size_t seen = platform.requests().size();
  int quiet = 0;
  while (quiet < 3) {
    QTest::qWait(100);
    const std::size_t now = platform.requests().size();
    quiet = now == seen ? quiet + 1 : 0;
    seen = now;
  }
  QCoreApplication::processEvents();
}

bool inside_flickable(QQuickItem *item) {
  for (QQuickItem *p = item->parentItem(); p != nullptr; p = p->parentItem()) {
    if (p->inherits("QQuickFlickable")) return true;
  }
  return false;
}

// Buttons (items named "…Button") that lie outside the window although no scrolling area holds them.
QStringList out_of_reach(QQuickWindow *window, QQuickItem *page) {
  QList<QQuickItem *> items;
  test::collect_items(page, items);
  QStringList out;
  for (QQuickItem *item : items) {
    if (!item->objectName().endsWith("Button") || !item->isVisible() || inside_flickable(item)) continue;
    const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    if (r.right() > window->width() + 0.5 || r.bottom() > window->height() + 0.5) out.append(item->objectName());
  }
  return out;
}

// Key figures drawn wider than their tile: cut in the middle of a glyph instead of ending in "…".
QStringList cut_figures(QQuickItem *page) {
  QList<QQuickItem *> items;
  test::collect_items(page, items);
  QStringList out;
  for (QQuickItem *item : items) {
    if (item->objectName() != "statTileValue" || !item->isVisible()) continue;
    if (item->property("contentWidth").toReal() > item->width() + 0.5) out.append(item->property("text").toString());
  }
  return out;
}

// The page that the workspace's slot for `page` holds, or nullptr.
QQuickItem *shown_page(const test::RootWindow &root, int page) {
  QQuickItem *slot = root.find(QString("pageSlot%1").arg(page));
  QQuickItem *item = nullptr;
  if (slot != nullptr) QMetaObject::invokeMethod(slot, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, 0));
  return item;
}

class WorkspaceLayout : public test::PlatformTest {};

TEST_F(WorkspaceLayout, EveryPageKeepsItsButtonsInReachAtEveryWindowSize) {
  sample::Fault long_texts;
  long_texts.path = "*";
  long_texts.long_texts = true;
  platform_->set_fault(long_texts);

  test::RootWindow root(QSize(1440, 900));
  ASSERT_NE(root.window(), nullptr);
  App &app = root.app();
  install_callbacks(app);
  app.set_logged_in(true);
  app.set_screen(1);
  QQuickItem *shell = root.find("workspaceShell");
  ASSERT_NE(shell, nullptr);
  const QSize least = root.window()->minimumSize();
  // The navigation column, the page area's padding and a page that keeps its buttons.
  EXPECT_GE(least.width(), 236 + 36 + 700);
  EXPECT_EQ(least.width(), std::ceil(shell->property("min_width").toReal()));
  EXPECT_EQ(least.height(), std::ceil(shell->property("min_height").toReal()));

  for (const QSize size : {least, QSize(1440, 900), QSize(2560, 1440)}) {
    ASSERT_TRUE(root.resize(size));
    for (int page = 0; page <= 9; ++page) {
      SCOPED_TRACE(QString("%1x%2 page %3").arg(size.width()).arg(size.height()).arg(page).toStdString());
      app.set_page_index(page);
      refresh_page(app, page);
      settle(*platform_);
      QQuickItem *shown = shown_page(root, page);
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(out_of_reach(root.window(), shown), QStringList());
      EXPECT_EQ(cut_figures(shown), QStringList());
      test::save_shot(root.window(), QString("page%1-%2x%3").arg(page).arg(size.width()).arg(size.height()), 300);
    }
  }
}

} // namespace
} // namespace vestria
