// Every page of the real window with the sample platform's long texts and with its odd texts (an unbroken text
// wider than any window, 5,000 "A", a name with a tab and U+2028), at the narrowest window, the default one and
// 2560 x 1440, the agents page's four sub-pages included: the window keeps a minimum width, no item reaches past
// the page's right edge unless a view scrolls sideways to it, no button leaves the window, no key figure is cut
// in the middle of a glyph, the card and flow lists scroll sideways exactly to their widest row, and a
// screenshot of each page is saved for a look.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTest>

#include <algorithm>
#include <cmath>

#include "common/qtext.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/pages/agents/agents.h"
#include "ent-app/main/pages/tasks/tasks.h"
#include "ent-app/main/startup/callbacks.h"
#include "tests/common/platform_fixture.h"
#include "tests/common/qml_fixture.h"

namespace vestria {
namespace {

// Waits until the platform has seen no new request for a few polls, no page load is pending, the lists have made
// their rows and a frame has been drawn since: the page's loads are through and laid out.
void settle(const sample::SamplePlatform &platform, test::RootWindow &root) {
  std::size_t seen = platform.requests().size();
  int quiet = 0;
  while (quiet < 3) {
    QTest::qWait(100);
    const std::size_t now = platform.requests().size();
    quiet = now == seen ? quiet + 1 : 0;
    seen = now;
  }
  test::wait_until([&root] { return !root.app().page_loading(); }, 10000);
  QCoreApplication::processEvents();
  EXPECT_TRUE(test::wait_until_laid_out(root.window()));
}

bool inside_flickable(QQuickItem *item) {
  for (QQuickItem *p = item->parentItem(); p != nullptr; p = p->parentItem()) {
    if (p->inherits("QQuickFlickable")) return true;
  }
  return false;
}

// The right edge of what `item` draws, in scene coordinates: a text that neither wraps, elides nor clips draws
// all of its line, whatever its width.
qreal drawn_right(QQuickItem *item) {
  const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
  if (item->inherits("QQuickText") && !item->clip() && item->property("elide").toInt() == 3 /* ElideNone */ &&
      item->property("horizontalAlignment").toInt() == Qt::AlignLeft) {
    return std::max(r.right(), r.left() + item->property("contentWidth").toReal());
  }
  return r.right();
}

// Items that reach past scene x `edge`: drawn there, or cut by a scrolling view that cannot scroll sideways
// far enough to show them. What a clipping item that does not scroll cuts off counts as that item's own.
QStringList past_edge(QQuickItem *root, qreal edge, bool buttons_only) {
  QList<QQuickItem *> items;
  test::collect_items(root, items);
  QStringList out;
  for (QQuickItem *item : items) {
    if (!item->isVisible() || item->width() <= 0 || item->height() <= 0 || item->opacity() == 0) continue;
    if (buttons_only && !item->objectName().endsWith("Button")) continue;
    // A bare item draws nothing of its own: what it holds is judged item by item.
    if (std::string(item->metaObject()->className()) == "QQuickItem" && item->objectName().isEmpty()) continue;
    // A view's content item is what scrolls, not something drawn.
    QQuickItem *parent = item->parentItem();
    if (parent != nullptr && parent->inherits("QQuickFlickable") &&
        parent->property("contentItem").value<QQuickItem *>() == item) {
      continue;
    }
    qreal right = drawn_right(item);
    QQuickItem *clipper = nullptr;
    for (QQuickItem *p = item->parentItem(); p != nullptr && clipper == nullptr; p = p->parentItem()) {
      if (p->clip()) clipper = p;
    }
    if (clipper != nullptr) {
      const qreal clip_right = clipper->mapRectToScene(QRectF(0, 0, clipper->width(), clipper->height())).right();
      if (right > clip_right + 0.5 && clipper->inherits("QQuickFlickable")) {
        // Cut by a view: reachable only if its content reaches that far.
        auto *content = clipper->property("contentItem").value<QQuickItem *>();
        const qreal in_content = content->mapFromScene(QPointF(right, 0)).x();
        const qreal content_right =
            clipper->property("originX").toReal() +
            std::max(clipper->property("contentWidth").toReal(), clipper->width());
        if (in_content > content_right + 0.5) {
          out.append(QString("%1 (%2 in %3, %4 wide) beyond what %5 scrolls to")
                         .arg(item->objectName(), item->metaObject()->className(),
                              item->parentItem()->metaObject()->className())
                         .arg(item->width())
                         .arg(clipper->objectName()));
          continue;
        }
      }
      right = std::min(right, clip_right);
    }
    if (right > edge + 0.5) {
      out.append(QString("%1 (%2 \"%3\") ends at %4")
                     .arg(item->objectName(), item->metaObject()->className(),
                          item->property("text").toString().left(20))
                     .arg(right));
    }
  }
  out.removeDuplicates();
  return out;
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

// A card or flow list scrolls sideways exactly as far as its widest row: every row is as wide as the widest
// (never narrower than the view's rows), nothing of a row lies past the row's end, and the content ends there
// plus the vertical bar's strip.
void expect_sideways_end(QQuickItem *list) {
  ASSERT_NE(list, nullptr);
  SCOPED_TRACE(list->objectName().toStdString());
  const QList<QQuickItem *> rows = test::list_rows(list);
  ASSERT_FALSE(rows.isEmpty());
  QQuickItem *bar = test::find_item(list, "listScrollV");
  const qreal room = bar != nullptr && bar->isVisible() ? bar->width() : 0;
  qreal widest = 0;
  for (QQuickItem *row : rows) widest = std::max(widest, row->property("min_width").toReal());
  const qreal row_width = std::max(list->width() - room, widest);
  EXPECT_NEAR(list->property("contentWidth").toReal(), std::max(list->width(), widest + room), 0.5);
  for (QQuickItem *row : rows) {
    EXPECT_NEAR(row->width(), row_width, 0.5);
    QList<QQuickItem *> items;
    test::collect_items(row, items);
    for (QQuickItem *item : items) {
      if (!item->isVisible() || item->width() <= 0) continue;
      const qreal right = row->mapFromScene(QPointF(drawn_right(item), 0)).x();
      EXPECT_LE(right, row->width() + 0.5) << item->objectName().toStdString() << " "
                                             << item->property("text").toString().left(20).toStdString();
    }
  }
}

struct TextFixture {
  const char *name;
  sample::Fault fault;
  std::string tenant;  // the tenant name the login answer would carry
};

std::vector<TextFixture> text_fixtures() {
  sample::Fault long_texts;
  long_texts.path = "*";
  long_texts.long_texts = true;
  sample::Fault odd_texts;
  odd_texts.path = "*";
  odd_texts.odd_texts = true;
  return {{"long", long_texts, sample::long_text(sample::DemoTenant().tenant_name)},
          {"odd", odd_texts, sample::odd_texts()[2] + sample::odd_texts()[0]}};
}

class WorkspaceLayout : public test::PlatformTest {};

TEST_F(WorkspaceLayout, NothingLeavesThePageAndEveryButtonStaysInReachAtEveryWindowSize) {
  test::RootWindow root(QSize(1440, 900));
  ASSERT_NE(root.window(), nullptr);
  App &app = root.app();
  install_callbacks(app);
  app.set_logged_in(true);
  app.set_screen(ScreenId::Workspace);
  QQuickItem *shell = root.find("workspaceShell");
  ASSERT_NE(shell, nullptr);
  const QSize least = root.window()->minimumSize();
  // The navigation column, the page area's padding and a page that keeps its buttons.
  EXPECT_GE(least.width(), 236 + 36 + 700);
  EXPECT_EQ(least.width(), std::ceil(shell->property("min_width").toReal()));
  EXPECT_EQ(least.height(), std::ceil(shell->property("min_height").toReal()));

  for (const TextFixture &fixture : text_fixtures()) {
    platform_->reset();
    platform_->set_fault(fixture.fault);
    // As the login handlers set it.
    app.set_tenant_label(to_qstring(one_line(fixture.tenant)));
    for (const QSize size : {least, QSize(1440, 900), QSize(2560, 1440)}) {
      ASSERT_TRUE(root.resize(size));
      const QString size_name = QString("%1x%2").arg(size.width()).arg(size.height());
      SCOPED_TRACE(QString("%1 texts, %2").arg(fixture.name, size_name).toStdString());

      // The header: the tenant chip ends in "…" within the room the buttons leave.
      for (const char *name : {"demoButton", "refreshButton", "tenantChip"}) {
        QQuickItem *item = root.find(name);
        ASSERT_NE(item, nullptr) << name;
        EXPECT_LE(item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).right(), size.width() + 0.5)
            << name;
      }
      QQuickItem *tenant = root.find("tenantLabel");
      EXPECT_EQ(tenant->property("lineCount").toInt(), 1);
      EXPECT_LE(tenant->property("contentWidth").toReal(), tenant->width() + 0.5);
      EXPECT_LE(root.find("tenantChip")->mapToScene(QPointF(root.find("tenantChip")->width(), 0)).x(),
                root.find("demoButton")->mapToScene(QPointF(0, 0)).x());

      // Each page, and the agents page's template list, run form and result too.
      struct Shown {
        int page;
        int subpage;
      };
      for (const Shown shown : {Shown{0, 0}, Shown{1, 0}, Shown{1, 1}, Shown{1, 2}, Shown{1, 3}, Shown{2, 0},
                                Shown{3, 0}, Shown{4, 0}, Shown{5, 0}, Shown{6, 0}, Shown{7, 0}, Shown{8, 0},
                                Shown{9, 0}}) {
        const QString name = QString("page%1%2-%3-%4")
                                 .arg(shown.page)
                                 .arg(shown.subpage > 0 ? QString(".%1").arg(shown.subpage) : QString())
                                 .arg(fixture.name, size_name);
        SCOPED_TRACE(name.toStdString());
        app.set_page_index(shown.page);
        if (shown.subpage == 0) {
          if (shown.page == 1) app.set_agents_subpage(0);
          refresh_page(app, shown.page);
        } else if (shown.subpage == 1) {
          select_agent(app, 0);
        } else if (shown.subpage == 2) {
          select_task_template(app, 0);
        } else {
          for (int i = 0; i < 5; ++i) app.setProperty(QString("form_value_%1").arg(i).toUtf8(), "华东区域");
          run_task_clicked(app);
        }
        settle(*platform_, root);
        if (shown.page == 1) {
          ASSERT_EQ(app.agents_subpage(), shown.subpage);
        }
        QQuickItem *page = shown_page(root, shown.page);
        ASSERT_NE(page, nullptr);
        // The page area's right edge (the slot is a Repeater beside the page, of no width).
        QQuickItem *area = page->parentItem();
        const qreal edge = std::min<qreal>(size.width(), area->mapToScene(QPointF(area->width(), 0)).x());
        EXPECT_EQ(past_edge(page, edge, false).join("\n").toStdString(), "");
        EXPECT_EQ(past_edge(page, size.width(), true).join("\n").toStdString(), "");
        EXPECT_EQ(out_of_reach(root.window(), page), QStringList());
        EXPECT_EQ(cut_figures(page), QStringList());
        if (shown.page == 1 && shown.subpage == 0) expect_sideways_end(test::find_item(page, "agentList"));
        if (shown.page == 1 && shown.subpage == 1) expect_sideways_end(test::find_item(page, "templateList"));
        if (shown.page == 2) expect_sideways_end(test::find_item(page, "flowList"));
        test::save_shot(root.window(), name, 300);
      }
      app.set_agents_subpage(0);
    }
  }
}

} // namespace
} // namespace vestria
