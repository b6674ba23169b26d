// The knowledge base, knowledge health and decision ledger inside the real window, fed by the sample
// platform through the installed handlers: rows, search, empty states and failures.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/pages.h"
#include "ent-app/main/startup/callbacks.h"
#include "ent-app/main/app/refresh.h"
#include "tests/common/platform_fixture.h"
#include "tests/common/qml_fixture.h"

namespace vestria {
namespace {

// Runs three record pages in the real root window, with the installed callbacks talking to the
// sample platform. Each test opens the window, switches to a page by index, starts its load and
// polls until the App's properties show the outcome. It then checks the App's data and the QML
// items side by side. Platform routes are overridden to bring about failures and empty answers,
// and a reset between steps removes the earlier overrides.
class RecordPagesWindow : public test::PlatformTest {
 protected:
  // The window pointer was taken from this root, so it must not be used after the reset.
  void TearDown() override { root_.reset(); }

  App &open_window() {
    root_ = std::make_unique<test::RootWindow>();
    window_ = root_->window();
    // A fatal assertion needs a function that returns void; this one returns the App, so a missing
    // window is recorded and the function goes on.
    EXPECT_NE(window_, nullptr);
    App &app = root_->app();
    install_callbacks(app);
    app.set_logged_in(true);
    app.set_tenant_label("岚序示范科技有限公司");
    app.set_screen(ScreenId::Workspace);
    return app;
  }

  QQuickItem *find(const char *name) {
    QCoreApplication::processEvents();
    return test::find_item(window_->contentItem(), QString::fromUtf8(name));
  }
  QString text_of(const char *name) { return test::text_of(find(name)); }

  // Shows page `index` the way navigation does and waits for `done`.
  bool show_page(App &app, int index, const std::function<bool()> &done) {
    // Setting the index does not replace the load, so both calls are made. The condition should be
    // one that the previous load has not already met, since the wait ends as soon as it holds.
    app.set_page_index(index);
    refresh_page(app, index);
    return test::wait_until(done);
  }

  void shot(const char *name) { test::save_shot(window_, name); }

  std::unique_ptr<test::RootWindow> root_;
  QQuickWindow *window_ = nullptr;
};

TEST_F(RecordPagesWindow, KnowledgeBaseListsSearchesAndReportsAFailedSearch) {
  App &app = open_window();
  // An empty status means that nothing has been reported yet and a loading text that the answer is
  // still due, so both are ruled out before the rows are read.
  ASSERT_TRUE(show_page(app, 3, [&] { return !app.kb_status().isEmpty() && !test::loading_text(app.kb_status()); }));
  EXPECT_TRUE(text_of("kbStatus").startsWith("知识库共 30 篇文档"));
  EXPECT_EQ(text_of("kbDocTitle"), "差旅报销标准（2026 版）");
  // Before the first search the panel does not exist in the window at all, hence a null check
  // where the QML test asks for visibility.
  EXPECT_EQ(find("kbHitsPanel"), nullptr);
  shot("kb-01-list");

  QQuickItem *field = find("kbQueryField");
  ASSERT_NE(field, nullptr);
  field->forceActiveFocus();
  for (const QChar ch : QStringLiteral("差旅报销")) {
    // Chinese characters have no key code, so each one is sent as the text of an unknown key.
    QTest::sendKeyEvent(QTest::Click, window_, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }
  QTest::keyClick(window_, Qt::Key_Return);
  ASSERT_TRUE(test::wait_until([&] { return !app.kb_hits().isEmpty(); }));
  EXPECT_EQ(app.kb_query(), "差旅报销");
  ASSERT_NE(find("kbHitsPanel"), nullptr);
  EXPECT_TRUE(text_of("kbHitLabel").startsWith("差旅报销标准（2026 版）  [切片 第 "));
  shot("kb-02-hits");

  app.search_kb("zzzz");
  ASSERT_TRUE(test::wait_until([&] { return app.kb_status().startsWith("检索命中 0 条"); }));
  // A search that found nothing says so where its hits would be.
  ASSERT_NE(find("kbHitsPanel"), nullptr);
  EXPECT_EQ(text_of("kbHitsEmpty"), "未检索到相关内容（可换个关键词再搜索）");

  // The error text in the body comes back at the end of the message: the prefix for a failed
  // search, then the HTTP 500 wording, then "index rebuilding".
  fail_route("POST", "/api/ent/kb/search", 500, R"({"error":"index rebuilding"})");
  app.search_kb("设备");
  ASSERT_TRUE(test::wait_until([&] { return app.kb_status().startsWith("检索失败"); }));
  EXPECT_EQ(text_of("kbStatus"), "检索失败：平台返回错误（HTTP 500）：index rebuilding");
  // A failed search leaves the document list in place; only the hits give way to the message.
  EXPECT_EQ(text_of("kbDocTitle"), "差旅报销标准（2026 版）");
  EXPECT_EQ(text_of("kbHitsEmpty"), "检索失败：平台返回错误（HTTP 500）：index rebuilding");
  shot("kb-03-search-failed");

  // A failed search or a failed list after hits: the earlier query's hits leave with it, the failure shows.
  const struct {
    // One search can fail at either of two requests, the search itself or the document list, and
    // each has its own prefix in the expected text.
    const char *method, *path, *query, *shown;
  } failures[] = {
      {"POST", "/api/ent/kb/search", "设备", "检索失败：平台返回错误（HTTP 500）：index rebuilding"},
      {"GET", "/api/ent/kb/list", "合同", "接口不可用：平台返回错误（HTTP 500）：index rebuilding"},
  };
  for (const auto &f : failures) {
    SCOPED_TRACE(f.path);
    // Drops the override of the step before, so that the next search succeeds and there are hits
    // for the failure to remove.
    platform_->reset();
    app.search_kb("差旅报销");
    ASSERT_TRUE(test::wait_until([&] { return find("kbHitsPanel") != nullptr; }));
    fail_route(f.method, f.path, 500, R"({"error":"index rebuilding"})");
    app.search_kb(f.query);
    ASSERT_TRUE(test::wait_until([&] { return text_of("kbStatus") == f.shown; })) << text_of("kbStatus").toStdString();
    // The query stays the one that was asked last, even though it failed.
    EXPECT_EQ(app.kb_query(), f.query);
    EXPECT_EQ(text_of("kbHitsEmpty"), f.shown);
    EXPECT_EQ(find("kbHitLabel"), nullptr);
    // A text can be set and still not be drawn; a painted width above zero shows that it takes up
    // room on screen.
    EXPECT_GT(find("kbStatus")->property("paintedWidth").toDouble(), 0);
  }
}

TEST_F(RecordPagesWindow, KnowledgeHealthRowsEmptyStateAndFailure) {
  App &app = open_window();
  ASSERT_TRUE(show_page(app, 4, [&] { return !app.kb_health_scans().isEmpty(); }));
  EXPECT_EQ(find("kbHealthEmpty"), nullptr);
  EXPECT_EQ(text_of("kbHealthTitle"), "制度库全量体检");
  shot("health-01-rows");

  fail_route("GET", "/api/ent/kb/health/scans", 500);
  ASSERT_TRUE(show_page(app, 4, [&] { return app.kb_health_status().startsWith("接口不可用"); }));
  // The rows of the first load are gone after the failure, and the same box that serves an empty
  // list is present.
  EXPECT_TRUE(app.kb_health_scans().isEmpty());
  EXPECT_NE(find("kbHealthEmpty"), nullptr);
  shot("health-02-failed");

  platform_->reset();
  // With status 200 the override is a successful answer of the test's own, here a list without
  // scans.
  fail_route("GET", "/api/ent/kb/health/scans", 200, R"({"scans":[]})");
  // The box appears for a failure as well as for an empty list, so the wait is on the state, which
  // tells them apart.
  ASSERT_TRUE(show_page(app, 4, [&] { return app.kb_health_state() == PartState::Empty; }));
  EXPECT_NE(find("kbHealthEmpty"), nullptr);
  shot("health-03-empty");
}

TEST_F(RecordPagesWindow, DecisionLedgerRowsEmptyStateAndFailures) {
  App &app = open_window();
  ASSERT_TRUE(show_page(app, 6, [&] { return !app.decision_entries().isEmpty(); }));
  EXPECT_EQ(text_of("decisionTitle"), "华东区采购框架协议续签");
  EXPECT_EQ(find("decisionsEmpty"), nullptr);
  shot("decisions-01-rows");

  fail_route("GET", "/api/ent/decisions/pending-approvals", 500, R"({"error":"queue down"})");
  // Only the approvals request fails here, and its message is looked for anywhere in the status
  // text.
  ASSERT_TRUE(show_page(app, 6, [&] { return app.decisions_status().contains("待审批读取失败"); }));
  shot("decisions-02-approvals-failed");

  platform_->reset();
  // No body is given, so the message ends in the fixture's default text, "boom".
  fail_route("GET", "/api/ent/decisions", 500);
  ASSERT_TRUE(show_page(app, 6, [&] { return app.decisions_status().startsWith("接口不可用"); }));
  EXPECT_EQ(text_of("decisionsStatus"), "接口不可用：平台返回错误（HTTP 500）：boom");
  // Nothing of the earlier answer stays beside the failure: the ledger's box says it.
  EXPECT_EQ(find("decisionTitle"), nullptr);
  EXPECT_NE(find("decisionsEmpty"), nullptr);

  platform_->reset();
  // Both answers are emptied, the ledger and its approvals. The counts object has no figures, and
  // the total then reads "0".
  fail_route("GET", "/api/ent/decisions", 200, R"({"decisions":[],"counts":{},"reminders":{}})");
  fail_route("GET", "/api/ent/decisions/pending-approvals", 200, R"({"items":[]})");
  ASSERT_TRUE(show_page(app, 6, [&] { return app.decisions_state() == PartState::Empty; }));
  EXPECT_NE(find("decisionsEmpty"), nullptr);
  EXPECT_EQ(app.decisions_total(), "0");
  shot("decisions-03-empty");
}

} // namespace
} // namespace vestria
