// The settings page inside the real window: loaded rows, skin tiles and the backdrop, the theme cards, and
// the reach of every card, row and button at the default 1440 x 900 window.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <filesystem>
#include <memory>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/prefs.h"
#include "ent-app/main/shell/portal_handover.h"
#include "platform/file_io.h"
#include "tests/common/qml_fixture.h"
#include "tests/common/test_support.h"
#include "tests/sample_platform/sample_platform.h"
#include "ent-app/main/app/pages.h"

namespace vestria {
namespace {

namespace fs = std::filesystem;

class SettingsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(app_config_dir());
    ASSERT_GT(platform_.start(), 0);
    test::use_state_client(platform_.base_url(), platform_.issue_token("member", ""));
    saved_ = portal_system();
    PortalSystem s;
    // A folder holding a stand-in portal program: the handlers start it through the fake launcher.
    const fs::path exe_dir = fs::path(exe_dir_.path().toStdString());
    platform::write_file_atomic(exe_dir / "pexo-portal", "");
    s.executable_dir = [exe_dir] { return std::optional<fs::path>(exe_dir); };
    // Its window is up at once.
    s.launch = [this](const fs::path &, const std::vector<std::string> &a, const std::function<void()> &up) {
      launches_.push_back(a);
      if (up) up();
      return platform::LaunchResult{true, {}};
    };
    s.open_url = [this](const std::string &u) { urls_.push_back(u); };
    s.error_line = [](const std::string &) {};
    portal_system() = s;
  }
  void TearDown() override {
    root_.reset();
    portal_system() = saved_;
    platform_.stop();
    fs::remove_all(app_config_dir());
  }

  App &open(QSize size = QSize(1440, 900)) {
    root_.reset();
    root_ = std::make_unique<test::RootWindow>(size);
    EXPECT_NE(root_->window(), nullptr);
    App &app = root_->app();
    app.set_logged_in(true);
    app.set_screen(ScreenId::Workspace);
    app.set_page_index(PageId::Settings);
    EXPECT_TRUE(test::wait_until([&] { return find("settingsPage") != nullptr; }));
    settle();
    return app;
  }
  void settle() { ASSERT_TRUE(test::wait_until_laid_out(window())); }
  QQuickItem *find(const char *name) { return root_->find(name); }
  QQuickItem *scroller() { return find("settingsScroll"); }
  QQuickWindow *window() { return root_->window(); }

  // Entirely inside the page's visible part.
  bool in_view(QQuickItem *item) {
    QQuickItem *s = scroller();
    const QRectF r = item->mapRectToItem(s, QRectF(0, 0, item->width(), item->height()));
    return r.left() >= -0.5 && r.top() >= -0.5 && r.right() <= s->width() + 0.5 && r.bottom() <= s->height() + 0.5;
  }
  void click(QQuickItem *item) {
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(in_view(item)) << item->objectName().toStdString();
    test::click(item);
    settle();
  }
  void wheel(QQuickItem *over, QPoint delta) {
    const QPointF pos = over->mapToScene(QPointF(over->width() / 2, over->height() / 2));
    QWheelEvent e(pos, window()->mapToGlobal(pos), QPoint(), delta, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
    // Real wheels carry rising timestamps; the page's flick reads its speed from them.
    static quint64 stamp = 1000;
    stamp += 50;
    e.setTimestamp(stamp);
    QCoreApplication::sendEvent(window(), &e);
    QTest::qWait(20);
  }
  // Wheel steps over `over` until `done` holds.
  bool wheel_until(QQuickItem *over, QPoint delta, const std::function<bool()> &done) {
    for (int i = 0; i < 200 && !done(); ++i) {
      wheel(over, delta);
    }
    return test::wait_until(done, 60000);
  }
  qreal prop(QQuickItem *item, const char *name) { return item->property(name).toReal(); }
  QString text_of(const char *name) {
    QQuickItem *i = find(name);
    return i ? i->property("text").toString() : QString();
  }
  void shot(const char *name) { test::save_shot(window(), name, 1500); }  // the pictures decode asynchronously
  bool refresh(App &app) {
    app.set_service_text(QString());
    app.reload_page(PageId::Settings);
    return test::wait_until([&] { return !app.service_text().isEmpty() && !app.service_text().startsWith("正在读取"); });
  }

  sample::SamplePlatform platform_;
  std::unique_ptr<test::RootWindow> root_;
  PortalSystem saved_;
  QTemporaryDir exe_dir_;
  std::vector<std::vector<std::string>> launches_;
  std::vector<std::string> urls_;
};

TEST_F(SettingsWindow, ShowsTheInformationFromThePlatform) {
  App &app = open();
  ASSERT_TRUE(refresh(app));
  settle();
  QStringList values;
  for (int i = 0; i < 3; ++i) {
    QQuickItem *row = find(("settingsItemRow" + std::to_string(i)).c_str());
    ASSERT_NE(row, nullptr) << i;
    EXPECT_EQ(row->height(), 38);
    values << test::find_item(row, "settingsItemValue")->property("text").toString();
  }
  EXPECT_EQ(values, (QStringList{"岚序·云衡", "0.8.1", QString::fromStdString(platform_.base_url())}));
  EXPECT_TRUE(text_of("llmUsageLabel").startsWith("模型 qwen-max-ent"));
  EXPECT_TRUE(text_of("complianceLabel").startsWith("AI 生成内容已标识：true"));
  EXPECT_EQ(text_of("serviceTextLabel"), "企业端服务 vestria-ent-platform v2.6.3 · 10 个智能体 · 128 篇知识库文档");

  // Fixed heights whatever the texts: skins 460, theme section 34 + 8 + 132, list box 300, cards 96 and 92.
  EXPECT_EQ(find("skinsSection")->height(), 460);
  EXPECT_EQ(find("portalThemeSection")->height(), 174);
  EXPECT_EQ(find("settingsInfoBox")->height(), 300);
  EXPECT_EQ(find("llmUsageBox")->height(), 96);
  EXPECT_EQ(find("complianceBox")->height(), 92);
  app.set_llm_usage_text(QString(400, QChar(u'长')));
  app.set_compliance_text(QString("合规声明：数据存放于华东区域，模型调用经审计留痕，").repeated(20));
  settle();
  EXPECT_EQ(find("llmUsageBox")->height(), 96);
  EXPECT_EQ(find("complianceBox")->height(), 92);
  // A body longer than its card ends in "…" on the last line that fits above the card's padding, not in half
  // a line cut by its edge.
  for (const char *name : {"llmUsageLabel", "complianceLabel"}) {
    SCOPED_TRACE(name);
    QQuickItem *body = find(name);
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->property("truncated").toBool());
    QQuickItem *box = body->parentItem();
    EXPECT_LE(body->mapToItem(box, QPointF(0, body->property("contentHeight").toReal())).y(), box->height() + 0.5);
    EXPECT_GE(body->property("lineCount").toInt(), 2);
  }

  // A failing platform: the page says so, keeps the rows and invents nothing.
  sample::Fault f;
  f.method = "GET";
  f.path = "/api/ent/health";
  f.status = 503;
  platform_.set_fault(f);
  ASSERT_TRUE(refresh(app));
  settle();
  EXPECT_EQ(text_of("serviceTextLabel"), "接口不可用：平台服务暂不可用（HTTP 503）");
  EXPECT_EQ(text_of("llmUsageLabel"), "企业端未返回模型用量");
  EXPECT_EQ(text_of("complianceLabel"), "企业端未返回合规声明");
  EXPECT_NE(find("settingsItemRow2"), nullptr);
}

// The two cards' bodies are drawn whichever way the workspace came up: under the start-up splash (a restored
// session) or after a login from the login screen.
TEST_F(SettingsWindow, CardBodiesAreDrawnAfterALoginFromTheLoginScreen) {
  for (const int first_screen : {2, 0}) {
    SCOPED_TRACE(first_screen);
    root_.reset();
    root_ = std::make_unique<test::RootWindow>(QSize(1440, 900));
    ASSERT_NE(window(), nullptr);
    App &app = root_->app();
    app.set_screen(first_screen);
    settle();
    app.login_demo();
    ASSERT_TRUE(test::wait_until([&] { return app.screen() == ScreenId::Workspace && !app.login_busy(); }, 60000));
    app.set_page_index(PageId::Settings);
    ASSERT_TRUE(refresh(app));
    settle();
    for (const char *name : {"llmUsageLabel", "complianceLabel"}) {
      SCOPED_TRACE(name);
      QQuickItem *body = find(name);
      ASSERT_NE(body, nullptr);
      EXPECT_FALSE(body->property("text").toString().isEmpty());
      EXPECT_TRUE(body->isVisible());
      EXPECT_GT(body->property("paintedWidth").toDouble(), 0);
      EXPECT_GT(body->property("paintedHeight").toDouble(), 0);
    }
    // The user wheels down to the cards: their bodies start below the window and must be drawn once shown.
    QQuickItem *scroll = find("settingsScroll");
    ASSERT_TRUE(wheel_until(scroll, QPoint(0, -120), [&] { return in_view(find("logoutButton")); }));
    settle();
    for (const char *name : {"llmUsageLabel", "complianceLabel"}) {
      SCOPED_TRACE(name);
      QQuickItem *body = find(name);
      EXPECT_GT(test::ink_pixels(body, body->property("color").value<QColor>()), 100);
    }
    shot(first_screen == 0 ? "settings-after-login" : "settings-after-restore");
  }
}

TEST_F(SettingsWindow, SkinTilesSwitchTheBackdropAndSurviveARestart) {
  App &app = open();
  QQuickItem *backdrop = find("skinBackdrop");
  ASSERT_NE(backdrop, nullptr);
  QQuickItem *tile0 = find("skinTile0");
  QQuickItem *tile5 = find("skinTile5");
  ASSERT_NE(tile0, nullptr);
  ASSERT_NE(tile5, nullptr);
  auto border = [](QQuickItem *tile) { return test::find_item(tile, "skinCardBorder"); };
  auto badge = [](QQuickItem *tile) { return test::find_item(tile, "SkinPreviewPartC")->property("active").toBool(); };
  const auto border_width = [&](QQuickItem *t) {
    return border(t)->property("border").value<QObject *>()->property("width").toReal();
  };
  const auto border_colour = [&](QQuickItem *t) {
    return border(t)->property("border").value<QObject *>()->property("color").value<QColor>();
  };
  EXPECT_EQ(border_width(tile0), 2);
  EXPECT_EQ(border_colour(tile0), QColor("#D9A85C"));
  EXPECT_TRUE(badge(tile0));
  EXPECT_EQ(border_width(tile5), 1);
  EXPECT_EQ(border_colour(tile5), QColor("#292621"));
  EXPECT_FALSE(badge(tile5));
  EXPECT_EQ(backdrop->property("art").toInt(), 1);
  // Dynamic tiles show the picture, solid ones the gradient.
  EXPECT_TRUE(test::find_item(tile0, "SkinPreviewPartA")->property("active").toBool());
  EXPECT_FALSE(test::find_item(tile5, "SkinPreviewPartA")->property("active").toBool());
  EXPECT_TRUE(test::find_item(tile5, "SkinPreviewPartB")->property("active").toBool());
  // Four equal tiles a row, 10 px apart.
  QQuickItem *tile1 = find("skinTile1");
  EXPECT_EQ(tile1->width(), tile0->width());
  EXPECT_EQ(tile1->x() - tile0->x(), tile0->width() + 10);
  EXPECT_EQ(tile0->height(), 128);

  click(tile5);
  EXPECT_EQ(app.skin_index(), 5);
  EXPECT_EQ(border_width(tile5), 2);
  EXPECT_TRUE(badge(tile5));
  EXPECT_FALSE(badge(tile0));
  EXPECT_EQ(backdrop->property("art").toInt(), 0);  // a solid skin: no artwork, at once
  click(find("skinTile2"));
  EXPECT_EQ(backdrop->property("art").toInt(), 3);

  QObject *backdrop_timer = backdrop->findChild<QObject *>("backdropTimer");
  ASSERT_NE(backdrop_timer, nullptr);
  EXPECT_TRUE(backdrop_timer->property("running").toBool());
  click(find("motionToggle"));
  EXPECT_FALSE(app.motion_enabled());
  EXPECT_FALSE(backdrop_timer->property("running").toBool());
  EXPECT_EQ(test::find_item(find("motionToggle"), "motionToggleLabel")->property("text").toString(), "动态皮肤：关");
  EXPECT_EQ(platform::read_file(app_config_dir() / "prefs.json").value_or(""),
            "{\n  \"skin_index\": 2,\n  \"motion\": false\n}");

  // A restart reads the choice back.
  App &again = open();
  EXPECT_EQ(again.skin_index(), 2);
  EXPECT_FALSE(again.motion_enabled());
  EXPECT_EQ(find("skinBackdrop")->property("art").toInt(), 3);
  EXPECT_TRUE(find("skinTile2")->property("selected").toBool());

  click(find("skinsResetButton"));
  EXPECT_EQ(again.skin_index(), 0);
  EXPECT_TRUE(again.motion_enabled());
  EXPECT_TRUE(find("skinTile0")->property("selected").toBool());
  EXPECT_TRUE(find("skinBackdrop")->findChild<QObject *>("backdropTimer")->property("running").toBool());
}

TEST_F(SettingsWindow, AChoiceThatCannotBeSavedSaysSoInOneLine) {
  App &app = open();
  QQuickItem *notice = find("prefsNotice");
  ASSERT_NE(notice, nullptr);
  EXPECT_FALSE(notice->isVisible());
  const qreal skins_top = find("skinsSection")->y();
  // Something that cannot be replaced stands where "prefs.json" goes (a full disk fails the same way).
  fs::create_directories(app_config_dir() / "prefs.json" / "x");
  click(find("skinTile5"));
  EXPECT_EQ(app.skin_index(), 5) << "the choice still applies for this run";
  EXPECT_TRUE(notice->isVisible());
  EXPECT_EQ(notice->property("text").toString(), QString::fromUtf8(kPrefsNotSaved));
  EXPECT_GT(notice->property("contentWidth").toReal(), 0);
  EXPECT_GE(find("skinsSection")->y(), notice->y() + notice->height()) << "the skins move below the line";
  EXPECT_GT(find("skinsSection")->y(), skins_top);
  click(find("motionToggle"));
  EXPECT_EQ(notice->property("text").toString(), QString::fromUtf8(kPrefsNotSaved)) << "said once, not twice";
  EXPECT_EQ(notice->property("lineCount").toInt(), 1);
  shot("settings-prefs-not-saved");
  fs::remove_all(app_config_dir() / "prefs.json");

  // The embedded-web theme is a choice of the same kind.
  App &again = open();
  fs::create_directories(app_config_dir() / "portal-theme.json" / "x");
  again.choose_portal_theme(2);
  EXPECT_EQ(again.prefs_notice(), QString::fromUtf8(kPrefsNotSaved));
  fs::remove_all(app_config_dir() / "portal-theme.json");
}

TEST_F(SettingsWindow, ThemeCardsShowTheirThemeAndChooseIt) {
  App &app = open();
  struct Look {
    qreal border;
    QColor border_colour;
    QString status;
  };
  auto look = [&](int i) {
    QQuickItem *card = find(("themeCard" + std::to_string(i)).c_str());
    QObject *b = card->property("border").value<QObject *>();
    return Look{b->property("width").toReal(), b->property("color").value<QColor>(),
                test::find_item(card, "themeStatus")->property("text").toString()};
  };
  EXPECT_EQ(look(0).border, 2);
  EXPECT_EQ(look(0).border_colour, QColor("#2563EB"));
  EXPECT_EQ(look(0).status, "✓ 使用中");
  for (int i = 1; i < 10; ++i) {
    EXPECT_EQ(look(i).border, 1) << i;
    EXPECT_EQ(look(i).border_colour, QColor("#292621")) << i;
    EXPECT_EQ(look(i).status, "点一下切换") << i;
  }
  QQuickItem *graphite = find("themeCard5");
  EXPECT_EQ(graphite->property("color").value<QColor>(), QColor("#121417"));
  EXPECT_EQ(test::find_item(graphite, "themeSwatch")->property("color").value<QColor>(), QColor("#5B9CF6"));
  EXPECT_EQ(test::find_item(graphite, "themeName")->property("color").value<QColor>(), QColor("#E8ECF2"));
  EXPECT_EQ(test::find_item(graphite, "themeName")->property("text").toString(), "石墨黑");
  EXPECT_EQ(graphite->size(), QSizeF(168, 52));
  EXPECT_EQ(find("themeCard1")->x() - graphite->x(), -4 * 174);

  click(find("themeCard4"));
  EXPECT_EQ(app.portal_theme_index(), 4);
  EXPECT_EQ(look(4).status, "✓ 使用中");
  EXPECT_EQ(look(4).border_colour, QColor("#4A6FA5"));
  EXPECT_EQ(look(0).status, "点一下切换");
  click(find("themeCard4"));  // the card in use opens another window too
  ASSERT_EQ(launches_.size(), 2u);
  EXPECT_EQ(launches_[1], (std::vector<std::string>{"/enterprise/", "--theme=titanium"}));
  EXPECT_EQ(platform::read_file(app_config_dir() / "portal-theme.json").value_or(""),
            "{\n  \"theme\": \"titanium\"\n}");

  click(find("themeResetButton"));
  EXPECT_EQ(app.portal_theme_index(), 0);
  EXPECT_EQ(look(0).status, "✓ 使用中");
  EXPECT_EQ(launches_.back(), (std::vector<std::string>{"/enterprise/", "--theme=flight-white"}));
}

TEST_F(SettingsWindow, EveryCardRowAndButtonIsReachableAt1440x900) {
  App &app = open();
  Session s;
  s.tenant_name = "岚序示范科技有限公司";
  {
    auto state = app_state_lock();
    state->session = s;
  }
  ASSERT_TRUE(refresh(app));
  settle();
  shot("settings-1440x900-top");
  QQuickItem *page = scroller();
  ASSERT_NE(page, nullptr);
  EXPECT_GT(prop(page, "contentHeight"), page->height());
  // Only the theme card row is wider than the page: it scrolls inside its box, the page only up and down.
  QQuickItem *cards = find("themeCardScroll");
  ASSERT_NE(cards, nullptr);
  EXPECT_EQ(prop(page, "contentWidth"), page->width());
  // The ten cards with their 7 px margins: 1750 px with the box's border.
  EXPECT_EQ(prop(cards, "contentWidth") + 2, 1750);
  QQuickItem *last_card = find("themeCard9");
  ASSERT_NE(last_card, nullptr);
  QQuickItem *card_content = cards->property("contentItem").value<QQuickItem *>();
  EXPECT_EQ(last_card->mapToItem(card_content, QPointF(last_card->width(), 0)).x() + 7, prop(cards, "contentWidth"));
  EXPECT_EQ(cards->width(), page->width() - 2);
  EXPECT_TRUE(find("settingsScrollV")->isVisible());
  EXPECT_FALSE(find("settingsScrollH")->isVisible());
  EXPECT_TRUE(find("themeCardScrollH")->isVisible());
  // The bars sit in the margin beside and below the page, not over its content.
  EXPECT_GE(find("settingsScrollV")->x(), page->width());
  EXPECT_GE(find("settingsScrollH")->y(), page->height());
  EXPECT_FALSE(in_view(find("logoutButton")));
  EXPECT_FALSE(in_view(find("themeCard9")));

  // The wheel over a skin tile (the grid fits, so it hands the wheel on) scrolls the page to its end.
  ASSERT_TRUE(wheel_until(find("skinTile1"), QPoint(0, -120), [&] { return page->property("atYEnd").toBool(); }));
  for (const char *name : {"refreshStatusButton", "openPortalButton", "logoutButton", "serviceTextLabel",
                           "settingsItemRow4", "complianceBox", "themeResetButton"}) {
    EXPECT_TRUE(in_view(find(name))) << name;
  }
  click(find("openPortalButton"));
  ASSERT_EQ(launches_.size(), 1u);
  EXPECT_EQ(launches_[0], (std::vector<std::string>{"/enterprise/", "--theme=flight-white"}));
  // The page's own first load is a refresh press: the button is free again a second after it.
  ASSERT_TRUE(test::wait_until([&] { return root_->app().busy_actions().isEmpty(); }));
  click(find("refreshStatusButton"));
  EXPECT_TRUE(test::wait_until([&] { return platform_.requests().size() == 2; }));

  // The theme row's bar, dragged to its end, brings the last theme cards into view; the rest stays put.
  QQuickItem *bar = find("themeCardScrollH");
  QQuickItem *handle = bar->property("contentItem").value<QQuickItem *>();
  ASSERT_NE(handle, nullptr);
  const QPoint from = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
  const QPoint to = bar->mapToScene(QPointF(bar->width() + 40, bar->height() / 2)).toPoint();
  QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, from);
  for (int i = 1; i <= 10; ++i) QTest::mouseMove(window(), from + (to - from) * i / 10);
  QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, to);
  ASSERT_TRUE(test::wait_until([&] { return cards->property("atXEnd").toBool(); }, 60000));
  shot("settings-1440x900-bottom-right");
  for (int i = 5; i < 10; ++i) EXPECT_TRUE(in_view(find(("themeCard" + std::to_string(i)).c_str()))) << i;
  EXPECT_EQ(prop(page, "contentX"), 0);
  EXPECT_TRUE(in_view(find("logoutButton")));
  EXPECT_TRUE(in_view(find("themeResetButton")));
  click(find("themeCard9"));
  EXPECT_EQ(app.portal_theme_index(), 9);

  // A sideways wheel goes back; the wheel up returns to the header.
  ASSERT_TRUE(wheel_until(find("themeCard9"), QPoint(120, 0), [&] { return prop(cards, "contentX") <= 0; }));
  ASSERT_TRUE(wheel_until(find("settingsInfoView"), QPoint(0, 120), [&] { return prop(page, "contentY") <= 0; }));
  EXPECT_TRUE(in_view(find("skinTile0")));
  EXPECT_TRUE(in_view(find("themeCard0")));

  ASSERT_TRUE(wheel_until(find("skinTile1"), QPoint(0, -120), [&] { return page->property("atYEnd").toBool(); }));
  click(find("logoutButton"));
  EXPECT_EQ(app.screen(), ScreenId::Login);
  {
    auto state = app_state_lock();
    state->session.reset();
  }
}

// At the narrowest window and at 2560 x 1440 no section is wider than the page: the page never scrolls
// sideways and every button of every section ends inside it.
TEST_F(SettingsWindow, SectionsKeepThePageWidthAtTheNarrowestAndAWideWindow) {
  for (const bool narrowest : {true, false}) {
    SCOPED_TRACE(narrowest);
    App &app = open(QSize(2560, 1440));
    if (narrowest) {
      const QSize least = window()->minimumSize();
      ASSERT_GT(least.width(), 236);
      ASSERT_TRUE(root_->resize(least));
    }
    ASSERT_TRUE(refresh(app));
    settle();
    QQuickItem *page = scroller();
    EXPECT_EQ(prop(page, "contentWidth"), page->width());
    EXPECT_FALSE(find("settingsScrollH")->isVisible());
    EXPECT_EQ(find("themeCardScrollH")->isVisible(), narrowest);
    for (const char *name : {"themeResetButton", "skinsResetButton", "motionToggle", "logoutButton",
                             "themeCardScroll", "skinScroll", "complianceBox"}) {
      QQuickItem *item = find(name);
      ASSERT_NE(item, nullptr) << name;
      EXPECT_LE(item->mapToItem(page, QPointF(item->width(), 0)).x(), page->width() + 0.5) << name;
    }
    shot(narrowest ? "settings-narrowest" : "settings-2560x1440-sections");
  }
}

TEST_F(SettingsWindow, LargeWindowShowsEveryCardWithoutSideScroll) {
  App &app = open(QSize(2560, 1440));
  ASSERT_TRUE(refresh(app));
  settle();
  QQuickItem *page = scroller();
  EXPECT_EQ(prop(page, "contentWidth"), page->width());
  EXPECT_FALSE(find("settingsScrollH")->isVisible());
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(in_view(find(("themeCard" + std::to_string(i)).c_str()))) << i;
  shot("settings-2560x1440");
}

} // namespace
} // namespace vestria
