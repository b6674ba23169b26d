// Pages whose loads have all failed, in the real window: the failure is said where the empty state would claim
// that the platform has no records, and counters read "—", until a load of the page has shown an answer. After
// an answer without rows the empty-state sentences and zeros are the platform's; a later failed reload leaves
// nothing of that answer: the failure stands in the empty state again and the counters read "—".
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/app_state.h"
#include "ent-app/main/startup/run_app.h"
#include "tests/common/platform_fixture.h"
#include "tests/common/qml_fixture.h"
#include "tests/common/test_support.h"
#include "tests/reliability/workspace_window.h"
#include "ent-app/main/app/pages.h"

namespace vestria {
namespace {

struct UnreadCase {
  const char *name;
  int page;
  std::vector<std::string> routes;  // GET routes that fail; also emptied for the "no rows" answer
  std::string empty_answer;         // what every route answers for "no rows"
  const char *empty_state;          // objectName of the empty state (its text is "emptyStateText" inside)
  const char *sentence;             // the beginning of the empty-state sentence of a successful empty load
  std::vector<const char *> counters;  // objectNames of the drawn counters (their text, or a tile's value)
  const char *zero;                 // what a counter reads after an answer without records
};

const std::vector<UnreadCase> &cases() {
  static const std::vector<UnreadCase> c = {
      {"cockpit", 0,
       {"/api/ent/roi", "/api/ent/agents", "/api/ent/task-runs", "/api/ent/workflows", "/api/ent/decisions",
        "/api/ent/workflow/tasks/pending"},
       R"({"runs":[],"agents":[],"tasks":[],"tasks_total":0})", "runsEmpty", "暂无任务执行记录",
       {"countRunning", "countWaiting", "countDone", "countFailed"}, "0"},
      {"workflows", 2, {"/api/ent/workflows", "/api/ent/workflow/tasks/pending", "/api/ent/task-runs"},
       R"({"workflows":[],"pending":[],"runs":[],"count":0})", "approvalEmptyState", "当前没有待审批任务", {}, ""},
      {"health", 4, {"/api/ent/kb/health/scans"}, R"({"scans":[]})", "kbHealthEmpty", "还没有体检记录", {}, ""},
      {"performance", 5, {"/api/ent/agents/performance", "/api/ent/agents/ranking"}, R"({"ranking":[],"totals":{}})",
       "rankingEmpty", "暂无绩效样本", {}, ""},
      {"decisions", 6, {"/api/ent/decisions", "/api/ent/decisions/pending-approvals"},
       R"({"decisions":[],"items":[],"counts":{"total":0,"pending":0,"reviewed":0},"reminders":{"overdue":0}})",
       "decisionsEmpty", "还没有决策记录",
       {"decisionsTotalTile", "decisionsPendingTile", "decisionsReviewedTile", "decisionsOverdueTile"}, "0"},
      {"agents", 1, {"/api/ent/agents"}, R"({"agents":[],"count":0})", "agentsEmptyState",
       "企业端暂无岗位智能体", {}, ""},
  };
  return c;
}

std::ostream &operator<<(std::ostream &os, const UnreadCase &c) { return os << c.name; }

class UnreadPages : public test::WorkspaceWindowTest, public ::testing::WithParamInterface<UnreadCase> {
 protected:

  // The drawn text of a visible element: its own text, a tile's value, or an empty state's sentence.
  QString shown(const char *name) {
    QCoreApplication::processEvents();
    QList<QQuickItem *> items;
    test::collect_items(root_->window()->contentItem(), items);
    for (QQuickItem *i : items) {
      if (i->objectName() != QString::fromUtf8(name) || !i->isVisible()) continue;
      for (const char *inner : {"emptyStateText", "statTileValue"}) {
        if (QQuickItem *t = test::find_item(i, inner)) return t->property("text").toString();
      }
      return i->property("text").toString();
    }
    return QStringLiteral("<not shown>");
  }

  // Loads the page and waits until its loads have ended (no loading text left anywhere it is said).
  bool load(App &app, int page) {
    app.reload_page(page);
    const auto status = [&app, page] {
      switch (page) {
        case 0: return app.cockpit_source();
        case 1: return app.agents_status();
        case 2: return app.workflow_status();
        case 4: return app.kb_health_status();
        case 5: return app.perf_status();
        default: return app.decisions_status();
      }
    };
    return test::wait_until([&] { return !app.page_loading() && !status().startsWith("正在读取"); }, 60000);
  }

  void fail_all(const UnreadCase &c) {
    for (const std::string &r : c.routes) platform_->set_fault(fault(r.c_str(), 500, R"({"error":"boom"})"));
  }

};

TEST_P(UnreadPages, AFailureBeforeAnyAnswerIsNoEmptyList) {
  const UnreadCase &c = GetParam();
  App &app = open_window(c.page);
  fail_all(c);
  ASSERT_TRUE(load(app, c.page));
  // Twice: a second failed load is still no answer.
  ASSERT_TRUE(load(app, c.page));
  const QString failed = shown(c.empty_state);
  EXPECT_TRUE(failed.contains("平台返回错误（HTTP 500）：boom")) << failed.toStdString();
  EXPECT_FALSE(failed.contains(QString::fromUtf8(c.sentence))) << failed.toStdString();
  for (const char *counter : c.counters) EXPECT_EQ(shown(counter), "—") << counter;
  test::save_shot(root_->window(), QString("unread-%1-failed").arg(c.name));

  // An answer without records: the sentence and the zeros are the platform's now.
  platform_->reset();
  for (const std::string &r : c.routes) platform_->set_fault(fault(r.c_str(), 200, c.empty_answer));
  ASSERT_TRUE(load(app, c.page));
  EXPECT_TRUE(shown(c.empty_state).startsWith(QString::fromUtf8(c.sentence))) << shown(c.empty_state).toStdString();
  for (const char *counter : c.counters) EXPECT_EQ(shown(counter), c.zero) << counter;

  // A failed reload after that answer leaves nothing of it: the failure stands where the sentence stood.
  platform_->reset();
  fail_all(c);
  ASSERT_TRUE(load(app, c.page));
  const QString after = shown(c.empty_state);
  EXPECT_TRUE(after.contains("HTTP 500")) << after.toStdString();
  for (const char *counter : c.counters) EXPECT_EQ(shown(counter), "—") << counter;

  // A new session starts with nothing shown again.
  app.logout();
  {
    auto state = app_state_lock();
    ++state->session_number;
  }
  app.set_logged_in(true);
  app.set_page_index(c.page);
  app.set_screen(ScreenId::Workspace);
  ASSERT_TRUE(load(app, c.page));
  EXPECT_TRUE(shown(c.empty_state).contains("平台返回错误（HTTP 500）：boom")) << shown(c.empty_state).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Pages, UnreadPages, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<UnreadCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace vestria
