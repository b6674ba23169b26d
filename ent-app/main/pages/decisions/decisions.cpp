#include "ent-app/main/pages/decisions/decisions.h"

#include <memory>
#include <optional>

#include "common/format.h"
#include "common/qtext.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/page_load.h"
#include "ent-app/main/app/app_state.h"
#include "ent-app/main/app/platform_call.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/app/ui_thread.h"

namespace vestria {
QVariantMap DecisionEntry::to_variant() const {
  return RowMap()
      .line(QStringLiteral("reason"), reason)
      .line(QStringLiteral("status"), status)
      .line(QStringLiteral("time"), time)
      .line(QStringLiteral("title"), title);
}

std::string decision_counter_text(const Answer &obj, std::string_view key) { return obj.figure(key); }

DecisionEntry decision_entry(const Answer &decision) {
  DecisionEntry e;
  e.reason = decision.line("reason");
  e.status = decision.line("status");
  e.time = short_time(decision.line("created_at"));
  e.title = decision.line("title");
  return e;
}

PendingApproval decision_pending_approval(const Answer &item) {
  PendingApproval a;
  a.title = item.line("title");
  a.assignee_role = item.line("assignee_role");
  a.run_id = item.raw_text("run_id");
  a.task_id = item.raw_text("task_id");
  a.time = short_time(item.line("created_at"));
  a.workflow_run_id = a.run_id;
  a.workflow_name = item.line("workflow_name");
  return a;
}

OwnList decision_list(const Answer &ledger) { return ledger.own_list("decisions", "决策记录列表", {"title", "status", "reason", "created_at"}); }

DecisionsSnapshot build_decisions_snapshot(const Answer &ledger, const ApiResult &approvals) {
  DecisionsSnapshot s;
  for (const Answer &d : decision_list(ledger).records) s.entries.push_back(decision_entry(d));
  if (!approvals.ok()) {
    s.approvals_failure = api_error_message(approvals.error());
  } else if (OwnList items = Answer(approvals.value()).own_list("items", "待审批列表", {"title", "assignee_role", "run_id", "task_id", "created_at", "workflow_name"});
             items.failure) {
    s.approvals_failure = failure_text(*items.failure);
  } else {
    for (const Answer &i : items.records) s.approvals.push_back(decision_pending_approval(i));
  }
  const Answer counts = ledger.member("counts");
  s.total = decision_counter_text(counts, "total");
  s.pending = decision_counter_text(counts, "pending");
  s.reviewed = decision_counter_text(counts, "reviewed");
  s.overdue = decision_counter_text(ledger.member("reminders"), "overdue");
  return s;
}

DecisionsOutcome decisions_outcome(const ApiResult &ledger, const ApiResult &approvals) {
  if (!ledger.ok()) return failure_of(ledger.error());
  if (OwnList list = decision_list(ledger.value()); list.failure) return *list.failure;
  return build_decisions_snapshot(ledger.value(), approvals);
}

DecisionsOutcome load_decisions() {
  return fetch_outcome<DecisionsOutcome>({kDecisionsPath, kDecisionApprovalsPath}, [](const std::vector<ApiResult> &a) {
    return decisions_outcome(a[0], a[1]);
  });
}

std::string decisions_status_text(const DecisionsSnapshot &s) {
  std::string text = "决策留痕可追溯 · 接口 /api/ent/decisions、/api/ent/decisions/pending-approvals";
  if (s.approvals_failure) text += " · 待审批读取失败：" + *s.approvals_failure;
  return text;
}

void apply_decisions_snapshot(App &app, DecisionsSnapshot s) {
  app.set_decisions_total(to_qstring(s.total));
  app.set_decisions_pending(to_qstring(s.pending));
  app.set_decisions_reviewed(to_qstring(s.reviewed));
  app.set_decisions_overdue(to_qstring(s.overdue));
  app.set_decision_entries(std::move(s.entries));
  app.set_decision_pending_approvals(std::move(s.approvals));
  app.set_decisions_status(to_qstring(one_line(decisions_status_text(s))));
  std::vector<PartFailure> failed;
  if (s.approvals_failure) failed.push_back({"decision_pending_approvals", "待审批读取失败：" + *s.approvals_failure});
  show_page_answer(app, PageId::Decisions, failed);
}

void apply_decisions_outcome(App &app, DecisionsOutcome outcome) {
  apply_outcome(app, std::move(outcome), apply_decisions_snapshot, page_failure(PageId::Decisions));
}

void start_decisions_load(App &app) {
  start_page_load(app, PageId::Decisions, load_decisions, apply_decisions_outcome, page_failure(PageId::Decisions));
}

void install_decisions_callbacks(App &) {
  register_page_loader(PageId::Decisions, [](App &a) { start_decisions_load(a); });
}

} // namespace vestria
