/*
 * Switches the cockpit between platform data and a fixed set of sample rows. Switching on writes
 * the sample rows and their counters straight into the app's models; switching off drops the
 * page's stored answer and asks for a reload. The demo flag kept by the app decides the direction,
 * and it is flipped before either branch changes what the page shows.
 */
#include "ent-app/main/pages/cockpit/demo_view.h"

#include <QVariantMap>

#include "ent-app/main/app/app.h"
#include "ent-app/main/pages/cockpit/cockpit.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/app/ui_thread.h"

namespace vestria {

// Each of the four run statuses appears once, so the counters that fill_demo_view sets to "1"
// agree with the list. Each agent name and task title carries a sample mark, so a single row still
// reads as a sample.
std::vector<TaskRunRow> demo_rows(const std::string &first_agent_name, const std::string &first_agent_code) {
  std::vector<TaskRunRow> rows(4);
  rows[0] = {first_agent_name + " · 示例", first_agent_code, "¥0.0000", "llm", "", "demo_running",
             std::string(kStatusRunning), "报表解读（示例）", "report_review", "刚刚"};
  rows[1] = {"采购管家 · 示例", "ENT-10", "待拍板", "workflow", "", "demo_waiting", std::string(kStatusWaiting),
             "采购比价审批（示例）", "purchase_compare", "3 分钟前"};
  rows[2] = {"数据分析师 · 示例", "ENT-07", "¥0.0000", "cached", "", "demo_done", std::string(kStatusDone),
             "销售周报（示例）", "report_review", "今天 09:20"};
  rows[3] = {"法务合同 · 示例", "ENT-09", "¥0.0000", "llm", "上游模型超时（示例数据，非真实失败）", "demo_failed",
             std::string(kStatusFailed), "合同条款抽取（示例）", "contract_review", "昨天 18:40"};
  return rows;
}

void fill_demo_view(App &app) {
  // The old value is read before the flip, because it picks the branch below.
  const bool was_on = app.demo_view();
  app.set_demo_view(!was_on);
  if (was_on) {
    app.set_cockpit_notice(QString());
    app.set_quick_actions_expanded(false);
    // The sample rows go at once: should the reload fail, no sample row may pass for platform data. Until the
    // reload answers, the page says what it says before its first answer.
    forget_page_answer(app, PageId::Cockpit);
    refresh_page(app, PageId::Cockpit);
    return;
  }
  std::string name = "销售助理";
  std::string code = "ENT-10";
  if (const RowList *roster = app.duty_agents_model(); roster->length() > 0) {
    const QVariantMap first = roster->row(0).toMap();
    name = first.value(QStringLiteral("name")).toString().toStdString();
    code = first.value(QStringLiteral("code")).toString().toStdString();
  }
  app.set_recent_runs(demo_rows(name, code));
  app.set_runs_running(QStringLiteral("1"));
  app.set_runs_waiting(QStringLiteral("1"));
  app.set_runs_done(QStringLiteral("1"));
  app.set_runs_failed(QStringLiteral("1"));
  show_kept_parts(app, PageId::Cockpit);
  app.set_cockpit_notice(QString::fromUtf8(kDemoNotice));
}

void install_demo_view_callbacks(App &app) {
  const WeakWindow weak(app);
  app.on_toggle_demo_view(guarded<>(weak, [](App &a) { fill_demo_view(a); }));
}

} // namespace vestria
