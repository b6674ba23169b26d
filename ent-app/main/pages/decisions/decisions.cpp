/*
 * Loads the decision ledger together with its pending approvals and shows both on one page. A
 * worker fetches the two answers, a builder turns them into a snapshot of ready-made texts and
 * rows, and the UI thread moves that snapshot into the app. The ledger is required: its failure
 * replaces the whole snapshot. The approvals are optional: their failure travels inside the
 * snapshot and is shown beside the ledger's data.
 */
#include "ent-app/main/pages/decisions/decisions.h"

#include <array>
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

// The quoted field names are the ones decision_entry and decision_pending_approval read. Keep each
// list in step with its row function when a field is added or dropped.
DecisionsLists::DecisionsLists()
    : entries("decisions", "决策记录列表", {"title", "status", "reason", "created_at"}, decision_entry),
      approvals("items", "待审批列表", {"title", "assignee_role", "run_id", "task_id", "created_at", "workflow_name"},
                decision_pending_approval) {}

// Never fails: trouble with the entries is ignored here, since decisions_outcome has already
// turned it into a failure before calling. The rows are moved out of `lists`, so a set of lists
// serves one build.
DecisionsSnapshot build_decisions_snapshot(const Answer &ledger, const ApiResult &approvals, DecisionsLists &lists) {
  DecisionsSnapshot s;
  (void)lists.entries.read_from(ledger);
  s.entries = std::move(lists.entries.rows);
  // The approvals can fail in two ways: the request itself, or an answer whose list can't be read.
  // Both end as text in approvals_failure and leave the approval rows empty.
  if (!approvals.ok()) {
    s.approvals_failure = api_error_message(approvals.error());
  } else if (std::optional<LoadFailure> failure = lists.approvals.read_from(approvals.value())) {
    s.approvals_failure = failure_text(*failure);
  } else {
    s.approvals = std::move(lists.approvals.rows);
  }
  const Answer counts = ledger.member("counts");
  s.total = decision_counter_text(counts, "total");
  s.pending = decision_counter_text(counts, "pending");
  s.reviewed = decision_counter_text(counts, "reviewed");
  // The overdue figure comes from "reminders", not from "counts" like the other three.
  s.overdue = decision_counter_text(ledger.member("reminders"), "overdue");
  return s;
}

DecisionsSnapshot build_decisions_snapshot(const Answer &ledger, const ApiResult &approvals) {
  DecisionsLists lists;
  return build_decisions_snapshot(ledger, approvals, lists);
}

// The ledger is checked before the approvals are looked at, so when both fail the ledger's failure
// is the one returned.
DecisionsOutcome decisions_outcome(const ApiResult &ledger, const ApiResult &approvals, DecisionsLists &lists) {
  if (!ledger.ok()) return failure_of(ledger.error());
  if (std::optional<LoadFailure> failure = lists.entries.read_from(ledger.value())) return *failure;
  return build_decisions_snapshot(ledger.value(), approvals, lists);
}

DecisionsOutcome decisions_outcome(const ApiResult &ledger, const ApiResult &approvals) {
  DecisionsLists lists;
  return decisions_outcome(ledger, approvals, lists);
}

// The two arrays go by position: index 0 is the ledger and index 1 the approvals, in `reads`, in
// `paths` and in the answers handed to the lambda. Swapping one alone would parse an answer with
// the other list's rules. `lists` is a local that the lambda holds by reference, so it has to live
// until fetch_outcome returns.
DecisionsOutcome load_decisions() {
  DecisionsLists lists;
  const std::array<AnswerRead, 2> reads = {lists.entries.streamed(), lists.approvals.streamed()};
  const std::array<std::string_view, 2> paths = {kDecisionsPath, kDecisionApprovalsPath};
  return fetch_outcome<DecisionsOutcome>(
      paths, [&lists](const std::vector<ApiResult> &a) { return decisions_outcome(a[0], a[1], lists); }, reads);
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
  // The entries and approvals have been moved out by now; the status text needs only
  // approvals_failure, which is still intact.
  app.set_decisions_status(to_qstring(one_line(decisions_status_text(s))));
  std::vector<PartFailure> failed;
  // A failed approvals read is also reported as a failed part under its own name, so the page as a
  // whole still counts as answered.
  if (s.approvals_failure) failed.push_back({"decision_pending_approvals", "待审批读取失败：" + *s.approvals_failure});
  show_page_answer(app, PageId::Decisions, failed);
}

void apply_decisions_outcome(App &app, DecisionsOutcome outcome) {
  apply_outcome(app, std::move(outcome), apply_decisions_snapshot, page_failure(PageId::Decisions));
}

void start_decisions_load(App &app) {
  start_page_load(app, PageId::Decisions, load_decisions, apply_decisions_outcome, page_failure(PageId::Decisions));
}

// The loader is given its App when it runs, so nothing about the window is captured here.
void install_decisions_callbacks(App &) {
  register_page_loader(PageId::Decisions, [](App &a) { start_decisions_load(a); });
}

} // namespace vestria
