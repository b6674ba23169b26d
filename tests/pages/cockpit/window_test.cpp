// The cockpit inside the real window, fed by the sample platform: figures, failure, demo view, first start.
#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <filesystem>
#include <memory>

#include "ent-app/api/api_client.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/app_state.h"
#include "ent-app/main/pages/cockpit/guide.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/startup/run_app.h"
#include "tests/common/qml_fixture.h"
#include "tests/common/test_support.h"
#include "tests/sample_platform/sample_platform.h"

namespace vestria {
namespace {

// Runs the real window against a sample platform and follows the data end to end: the platform
// answers, the App's properties change, and the visible QML texts are read back by objectName.
// SetUp starts the platform first, because its address and a token go into the shared client, and
// removes the guide marker so that each test begins as a first start. TearDown closes the window
// before it stops the platform.
class CockpitWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(platform_.start(), 0);
    test::use_state_client(platform_.base_url(), platform_.issue_token("member", ""));
    std::error_code ec;
    // The error_code form does not throw, so a marker that cannot be removed does not end the test
    // with an exception.
    std::filesystem::remove(guide_marker_path(), ec);
  }
  void TearDown() override {
    root_.reset();
    platform_.stop();
  }

  // The returned App belongs to the window: the reference ends at the next open_window() or
  // root_.reset(), and window_ must not be used after that either until a new window is open.
  App &open_window() {
    root_.reset();  // the old window goes before its App does
    root_ = std::make_unique<test::RootWindow>(QSize(1440, 900), true, [](App &app) {
      apply_start_values(app);
      app.set_logged_in(true);
      app.set_tenant_label("岚序示范科技有限公司");
      app.set_role_label("成员");
      app.set_screen(ScreenId::Workspace);
    });
    window_ = root_->window();
    EXPECT_NE(window_, nullptr);
    return root_->app();
  }

  // Waits for the layout first, since rows appear in the item tree some time after the App's
  // property changed.
  QStringList texts(const QString &name) {
    EXPECT_TRUE(test::wait_until_laid_out(window_));
    QList<QQuickItem *> items;
    test::collect_items(window_->contentItem(), items);
    QStringList out;
    for (QQuickItem *i : items) {
      if (i->objectName() == name && i->isVisible()) out.append(i->property("text").toString());
    }
    return out;
  }

  // False means that the wait ran out while the page was still loading.
  bool load(App &app) {
    app.reload_page(PageId::Cockpit);
    return test::wait_until([&] { return !app.page_loading(); });
  }

  void shot(const char *name) { test::save_shot(window_, name); }

  sample::SamplePlatform platform_;
  std::unique_ptr<test::RootWindow> root_;
  QQuickWindow *window_ = nullptr;
};

TEST_F(CockpitWindow, FiguresFailureAndDemoView) {
  App &app = open_window();
  EXPECT_TRUE(app.guide_visible());  // a first start: no marker yet
  shot("01-first-start-before-load");
  ASSERT_TRUE(load(app));
  EXPECT_EQ(app.kpi_hours(), "126.5 小时");
  EXPECT_TRUE(texts("runTitle").contains("采购比价审批（等审）"));
  EXPECT_TRUE(texts("runTitle").contains("合同条款抽取"));
  EXPECT_TRUE(texts("cockpitSource").front().contains("/api/ent/roi"));
  EXPECT_EQ(texts("tipsBody").size(), 1);
  shot("02-loaded-first-start");

  app.dismiss_guide();
  EXPECT_EQ(texts("tipsBody").size(), 0);
  EXPECT_TRUE(std::filesystem::exists(guide_marker_path()));

  app.toggle_demo_view();
  const QStringList demo_titles = texts("runTitle");
  // Four sample rows replace the eight from the platform, and each title is marked as an example.
  ASSERT_EQ(demo_titles.size(), 4);
  for (const QString &t : demo_titles) EXPECT_TRUE(t.endsWith("（示例）")) << t.toStdString();
  EXPECT_EQ(texts("runsSourceNote"), QStringList{"示例水印"});
  EXPECT_TRUE(texts("cockpitSource").isEmpty());
  shot("03-demo-view");

  // Leaving the demo view while the platform fails: the failure shows, and no row is left or invented.
  sample::Fault f;
  f.method = "GET";
  f.path = "/api/ent/roi";
  f.status = 500;
  f.body = R"({"error":"ROI_DOWN"})";
  platform_.set_fault(f);
  // Leaving the demo view starts a load by itself, so the fault has to be in place before this
  // call.
  app.toggle_demo_view();
  // Read without waiting for the answer: the sample rows must go at once, not when the load ends.
  EXPECT_TRUE(texts("runTitle").isEmpty());
  ASSERT_TRUE(test::wait_until([&] { return !app.page_loading(); }));
  EXPECT_TRUE(texts("runTitle").isEmpty());
  EXPECT_EQ(texts("cockpitSource"), QStringList{"接口不可用：平台返回错误（HTTP 500）：ROI_DOWN（未展示任何虚构数据）"});
  EXPECT_EQ(app.kpi_hours(), "—");
  // Each card says the failure, not that there are no runs or no agents.
  EXPECT_EQ(texts("runsEmpty"), QStringList{"接口不可用：平台返回错误（HTTP 500）：ROI_DOWN"});
  EXPECT_EQ(texts("dutyFailure"), QStringList{"接口不可用：平台返回错误（HTTP 500）：ROI_DOWN"});
  shot("04-platform-500");

  // Clears the fault, so the next load succeeds and brings the eight rows back.
  platform_.reset();
  ASSERT_TRUE(load(app));
  EXPECT_EQ(texts("runTitle").size(), 8);
  EXPECT_EQ(app.kpi_hours(), "126.5 小时");
  shot("05-restored");
}

TEST_F(CockpitWindow, OnboardingOnlyOnFirstStart) {
  {
    App &app = open_window();
    EXPECT_EQ(texts("tipsBody").size(), 1);
    app.close_guide();  // "去试一单"
    EXPECT_EQ(app.page_index(), PageId::Agents);
    // Ends the first start; the App reference above is dead from here on.
    root_.reset();
  }
  App &again = open_window();
  EXPECT_FALSE(again.guide_visible());
  // Closing the guide had led to the agents page. Back on the cockpit, missing tips are due to the
  // marker and not to another page being shown.
  again.set_page_index(PageId::Cockpit);
  EXPECT_EQ(texts("tipsBody").size(), 0);
}

} // namespace
} // namespace vestria
