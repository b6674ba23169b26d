// The navigation column in the real window, driven with mouse and keys as a user would.
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include <vestria/settings.h>

#include "ent-app/main/app/app.h"
#include "ent-app/main/shell/hub.h"
#include "ent-app/main/shell/navigation.h"
#include "tests/common/qml_fixture.h"
#include "tests/common/test_support.h"
#include "ent-app/main/app/pages.h"

using namespace vestria;
using vestria::test::find_item;

namespace {

// Catalogue rows whose entry exists and is visible in the all-features list.
void collect_group_entries(QQuickItem *root, std::vector<int> &rows) {
  if (root == nullptr) return;
  const QString name = root->objectName();
  if (name.startsWith(QLatin1String("hubGroupEntry_")) && root->isVisible())
    rows.push_back(name.mid(14).toInt());
  for (QQuickItem *child : root->childItems()) collect_group_entries(child, rows);
}

class NavColumnUi : public ::testing::Test {
 protected:
  void SetUp() override {
    root = std::make_unique<test::RootWindow>(QSize(1280, 900), true, [this](App &a) {
      app = &a;
      apply_hub_state(a, hub_initial_state());
      install_navigation_callbacks(a);
      install_hub_callbacks(a);
      a.on_open_portal_path([this](QString path) { portal_paths.push_back(path); });
      a.on_logout([this] {
        ++logouts;
        app->set_screen(ScreenId::Login);
      });
      a.set_tenant_label(QStringLiteral("星河示例科技有限公司"));
      a.set_role_label(QStringLiteral("管理员"));
      a.set_logged_in(true);
      a.set_screen(ScreenId::Workspace);
    });
    window = root->window();
    ASSERT_NE(window, nullptr);
    window->requestActivate();
    column = find_item(window->contentItem(), QStringLiteral("navColumn"));
    ASSERT_NE(column, nullptr);
  }

  void TearDown() override {
    root.reset();
    delete &App::instance();
  }

  QQuickItem *item(const char *name) const { return find_item(column, QString::fromLatin1(name)); }
  bool shown(const char *name) const {
    QQuickItem *i = item(name);
    return i != nullptr && i->isVisible();
  }
  std::vector<int> group_rows() const {
    std::vector<int> rows;
    collect_group_entries(column, rows);
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  QString text_of(const char *name) const { return test::text_of(item(name)); }
  void click(const char *name) {
    SCOPED_TRACE(name);
    test::click(item(name));
  }
  void type(const QString &text) {
    for (QChar ch : text) QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }
  void key(Qt::Key k) { QTest::keyClick(window, k); }

  // With VESTRIA_SHOTS set, saves the window and the column (enlarged) as they look now.
  void shot(const char *name) {
    const QString dir = test::shots_dir();
    if (dir.isEmpty()) return;
    QTest::qWait(50);
    const QString base = dir + QLatin1Char('/') + QLatin1String(name);
    const QImage full = window->grabWindow();
    full.save(base + QLatin1String(".png"));
    const QRectF r = column->mapRectToScene(QRectF(0, 0, column->width(), column->height()));
    full.copy(r.toAlignedRect()).scaled(int(r.width() * 2), int(r.height() * 2)).save(base + QLatin1String("-column.png"));
  }

  App *app = nullptr;
  std::unique_ptr<test::RootWindow> root;
  QQuickWindow *window = nullptr;
  QQuickItem *column = nullptr;
  std::vector<QString> portal_paths;
  int logouts = 0;
};

TEST_F(NavColumnUi, FoldedColumnShowsTheCommonEntries) {
  EXPECT_EQ(column->width(), 236);
  EXPECT_EQ(text_of("navBrandGlyph"), QStringLiteral("岚"));
  EXPECT_EQ(text_of("navProductName"), QStringLiteral("岚序·云衡"));
  EXPECT_EQ(text_of("navVersionText"), "v" + QString::fromUtf8(settings::kVersion));
  EXPECT_EQ(text_of("navTenantLine"), QStringLiteral("企业：星河示例科技有限公司"));
  EXPECT_EQ(text_of("navRoleLine"), QStringLiteral("角色：管理员"));
  EXPECT_TRUE(shown("HubSearchPlaceholder"));
  EXPECT_TRUE(shown("HubQuickList"));
  EXPECT_TRUE(shown("hubQuickEntry_8"));
  EXPECT_FALSE(shown("HubAllPanel"));
  EXPECT_FALSE(shown("HubMatchCount"));
  EXPECT_EQ(text_of("hubExpandLabel"), QStringLiteral("更多功能"));
  EXPECT_EQ(text_of("hubExpandCaption"), QStringLiteral("全部 35 项 · 5 组"));
  EXPECT_EQ(item("hubQuickEntry_8")->y(), 368);
  // Page 0: the four cockpit entries are marked current.
  for (int i = 0; i < 9; ++i) {
    QQuickItem *row = find_item(column, QStringLiteral("hubQuickEntry_%1").arg(i));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->property("is_current").toBool(), i == 0 || i == 5 || i == 6 || i == 8) << i;
  }
  // The bottom block ends 12 px above the column's bottom.
  QQuickItem *logout = item("navLogoutButton");
  EXPECT_NEAR(logout->y() + logout->height(), column->height() - 12, 0.5);
  shot("folded");
}

TEST_F(NavColumnUi, TypingNarrowsTheListAndDownDownReturnOpensTheEntry) {
  app->set_page_index(PageId::Performance);
  click("navSearchInput");
  EXPECT_EQ(item("NavColumnSearchBox")->property("border").value<QObject *>()->property("color").value<QColor>(),
            QColor("#8A6F3D"));
  type(QStringLiteral("知识"));
  EXPECT_EQ(app->nav_query(), QStringLiteral("知识"));
  EXPECT_EQ(app->nav_match_count(), 4);
  EXPECT_EQ(text_of("HubMatchCount"), QStringLiteral("4 / 35 项命中"));
  EXPECT_TRUE(shown("HubMatchCount"));
  EXPECT_FALSE(shown("HubQuickList"));
  EXPECT_FALSE(shown("HubExpandBar"));
  EXPECT_FALSE(shown("HubSearchPlaceholder"));
  EXPECT_EQ(group_rows(), (std::vector<int>{3, 23, 24, 25}));
  // Row 23 opens its group in the catalogue, row 3 does not (row 0 does).
  QQuickItem *entry23 = item("hubGroupEntry_23");
  ASSERT_NE(entry23, nullptr);
  EXPECT_TRUE(entry23->property("first_in_group").toBool());
  EXPECT_FALSE(item("hubGroupEntry_3")->property("first_in_group").toBool());
  shot("searching");

  // The field does not take Up, Down or Return: they reach the window's key handling.
  ASSERT_TRUE(item("navSearchInput")->hasActiveFocus());
  key(Qt::Key_Down);
  key(Qt::Key_Down);
  EXPECT_EQ(app->hub_highlight(), 23);
  EXPECT_TRUE(item("hubGroupEntry_23")->property("highlighted").toBool());
  EXPECT_FALSE(item("hubGroupEntry_3")->property("highlighted").toBool());
  shot("searching-highlight");
  key(Qt::Key_Return);
  EXPECT_EQ(app->page_index(), PageId::Knowledge);
  EXPECT_EQ(app->nav_query(), QString());
  EXPECT_EQ(app->hub_highlight(), -1);
  EXPECT_EQ(item("navSearchInput")->property("text").toString(), QString());
  EXPECT_TRUE(shown("HubSearchPlaceholder"));
  EXPECT_TRUE(shown("HubQuickList"));
  EXPECT_TRUE(item("hubQuickEntry_3")->property("is_current").toBool());
  EXPECT_TRUE(portal_paths.empty());
}

// Every Up and Down typed in the field moves the highlight, also the first one with the cursor inside the text.
TEST_F(NavColumnUi, ArrowKeysInTheFieldAlwaysReachTheHub) {
  click("navSearchInput");
  type(QStringLiteral("知识"));
  ASSERT_EQ(app->hub_highlight(), 0);
  key(Qt::Key_Up);
  EXPECT_EQ(app->hub_highlight(), 25) << "Up from row 0 wraps to the last match";
  key(Qt::Key_Up);
  EXPECT_EQ(app->hub_highlight(), 24);
  key(Qt::Key_Down);
  EXPECT_EQ(app->hub_highlight(), 25);
  key(Qt::Key_Down);
  EXPECT_EQ(app->hub_highlight(), 3);
  EXPECT_EQ(item("navSearchInput")->property("text").toString(), QStringLiteral("知识"));
}

TEST_F(NavColumnUi, EscapeClearsTheSearchInTheFieldThenFoldsAtTheRoot) {
  click("hubExpandTouch");
  EXPECT_TRUE(app->hub_expanded());
  EXPECT_EQ(app->hub_highlight(), 0);
  EXPECT_FALSE(shown("HubQuickList"));
  EXPECT_EQ(group_rows().size(), 35u);
  EXPECT_EQ(text_of("hubExpandGlyph"), QStringLiteral("收"));
  EXPECT_EQ(text_of("hubExpandLabel"), QStringLiteral("收起全部功能"));
  EXPECT_EQ(text_of("hubExpandCaption"), QStringLiteral("回到 9 个常用入口"));
  std::vector<int> captioned;
  QStringList captions;
  for (int i = 0; i < 35; ++i) {
    QQuickItem *e = find_item(column, QStringLiteral("hubGroupEntry_%1").arg(i));
    ASSERT_NE(e, nullptr);
    if (!e->property("first_in_group").toBool()) continue;
    captioned.push_back(i);
    captions << find_item(e, QStringLiteral("HubGroupEntryMark"))->property("text").toString();
  }
  EXPECT_EQ(captioned, (std::vector<int>{0, 5, 14, 23, 32}));
  EXPECT_EQ(captions, (QStringList{QStringLiteral("常用"), QStringLiteral("经营管理"), QStringLiteral("岗位与派活"),
                                   QStringLiteral("知识与审批"), QStringLiteral("系统与方案")}));
  // All 35 rows overflow the panel: its bar shows at rest, and no row (the highlighted one included) runs
  // under it.
  QQuickItem *bar = item("hubAllScrollBar");
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->isVisible());
  const qreal bar_left = bar->mapToScene(QPointF(0, 0)).x();
  for (int i = 0; i < 35; ++i) {
    QQuickItem *e = find_item(column, QStringLiteral("hubGroupEntry_%1").arg(i));
    EXPECT_LE(e->mapToScene(QPointF(e->width(), 0)).x(), bar_left + 0.5) << i;
  }
  shot("expanded");

  click("navSearchInput");
  type(QStringLiteral("知识"));
  key(Qt::Key_Down);
  EXPECT_EQ(app->hub_highlight(), 3);
  // Consumed by the field: it searches for "" (highlight back to 0); the root would have kept 3.
  key(Qt::Key_Escape);
  EXPECT_EQ(app->nav_query(), QString());
  EXPECT_EQ(app->nav_match_count(), 35);
  EXPECT_EQ(app->hub_highlight(), 0);
  EXPECT_TRUE(app->hub_expanded());
  EXPECT_EQ(item("navSearchInput")->property("text").toString(), QString());
  EXPECT_EQ(group_rows().size(), 35u);
  EXPECT_TRUE(shown("HubExpandBar"));

  // With the field empty Escape travels on to the root, which folds the hub.
  key(Qt::Key_Escape);
  EXPECT_FALSE(app->hub_expanded());
  EXPECT_EQ(app->hub_highlight(), -1);
  EXPECT_TRUE(shown("HubQuickList"));
  EXPECT_FALSE(shown("HubAllPanel"));
  EXPECT_EQ(text_of("hubExpandLabel"), QStringLiteral("更多功能"));
}

TEST_F(NavColumnUi, ClicksOpenThePortalOrSwitchThePage) {
  app->set_page_index(PageId::Performance);
  click("hubQuickEntry_6");  // 今日产能: portal page, the desktop page stays
  EXPECT_EQ(portal_paths, (std::vector<QString>{QStringLiteral("/enterprise/agents-live/")}));
  EXPECT_EQ(app->page_index(), PageId::Performance);

  click("hubQuickEntry_4");  // 设置: no portal page
  EXPECT_EQ(app->page_index(), PageId::Settings);
  EXPECT_EQ(portal_paths.size(), 1u);

  click("navSearchInput");
  type(QStringLiteral("知识"));
  click("hubGroupEntry_24");  // portal page: the search stays
  EXPECT_EQ(portal_paths.back(), QStringLiteral("/enterprise/knowledge/"));
  EXPECT_EQ(app->nav_query(), QStringLiteral("知识"));

  key(Qt::Key_Escape);
  type(QStringLiteral("账号"));
  EXPECT_EQ(group_rows(), (std::vector<int>{12}));
  click("hubGroupEntry_12");  // 账号与角色: no portal page
  EXPECT_EQ(app->page_index(), PageId::Members);
  EXPECT_EQ(app->nav_query(), QString());
  EXPECT_TRUE(shown("HubQuickList"));

  click("navLogoutTouch");
  EXPECT_EQ(logouts, 1);
  EXPECT_TRUE(test::wait_until([this] { return find_item(window->contentItem(), QStringLiteral("navColumn")) == nullptr; }));
}

TEST_F(NavColumnUi, SearchWithoutMatchShowsAnEmptyList) {
  click("navSearchInput");
  type(QStringLiteral("nav-kb"));
  EXPECT_TRUE(group_rows().empty());
  EXPECT_EQ(text_of("HubMatchCount"), QStringLiteral("0 / 35 项命中"));
  EXPECT_EQ(app->hub_highlight(), -1);
  key(Qt::Key_Return);  // nothing highlighted: nothing happens
  EXPECT_EQ(app->page_index(), PageId::Cockpit);
  EXPECT_EQ(app->nav_query(), QStringLiteral("nav-kb"));
}

// The field stays through page switches; its word on an edit it refused goes with the page it was made on,
// whether the switch came from the hub or from elsewhere (a link of a page), with the search left as it was.
TEST_F(NavColumnUi, RefusedEditNoticeGoesWithThePage) {
  const struct {
    const char *what;
    QString kept;  // what the field holds before the refused edit
    bool from_hub;
  } cases[] = {
      {"an empty field, then an entry of the hub", QString(), true},
      {"a full field, then a link elsewhere", QString(100, QLatin1Char('a')), false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    app->set_page_index(PageId::Cockpit);
    apply_hub_state(*app, hub_initial_state());
    click("navSearchInput");
    type(c.kept);
    // One edit over the limit: refused whole.
    QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(101 - c.kept.size(), QLatin1Char('b')),
                        Qt::NoModifier);
    ASSERT_TRUE(shown("limitNotice"));
    ASSERT_EQ(item("navSearchInput")->property("text").toString(), c.kept);
    if (c.from_hub) {
      click("hubQuickEntry_4");  // 设置
      EXPECT_EQ(app->page_index(), PageId::Settings);
    } else {
      app->set_page_index(PageId::Members);
      EXPECT_EQ(item("navSearchInput")->property("text").toString(), c.kept) << "the search stays";
    }
    EXPECT_FALSE(shown("limitNotice"));
  }
}

// The window's minimum height is the folded hub's whatever the hub shows: a search (with or without matches)
// or the expansion never lets the window be made lower, so "退出登录" stays in the window when they end.
TEST_F(NavColumnUi, MinimumHeightDoesNotFollowTheHub) {
  ASSERT_TRUE(test::wait_until([this] { return window->minimumHeight() > 0; }));
  const int folded = window->minimumHeight();
  QQuickItem *logout = item("navLogoutButton");
  const auto logout_inside = [&] {
    return logout->mapToScene(QPointF(0, logout->height())).y() <= window->height() + 0.5;
  };
  const struct {
    const char *what;
    std::function<void()> show, end;
  } cases[] = {
      {"a search without matches", [this] { click("navSearchInput"); type(QStringLiteral("nav-kb")); },
       [this] { key(Qt::Key_Escape); }},
      {"a search with matches", [this] { click("navSearchInput"); type(QStringLiteral("知识")); },
       [this] { key(Qt::Key_Escape); }},
      {"the expansion", [this] { click("hubExpandTouch"); }, [this] { click("hubExpandTouch"); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    window->resize(1280, 900);
    c.show();
    EXPECT_EQ(window->minimumHeight(), folded);
    // Made as low as it lets itself be, then back to the folded hub.
    window->resize(1280, window->minimumHeight());
    ASSERT_TRUE(test::wait_until([&] { return column->height() < 900; }));
    c.end();
    ASSERT_TRUE(shown("HubQuickList"));
    shot("lowest-after-hub");
    EXPECT_TRUE(logout_inside()) << "window " << window->height() << ", logout ends at "
                                 << logout->mapToScene(QPointF(0, logout->height())).y();
  }
}

} // namespace
