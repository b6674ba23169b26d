/*
 * Fetches the knowledge base's health scans and shows them as rows with a line counting them. The
 * worker side reads one answer into rows and wraps them in a snapshot or a load failure; the UI
 * side moves the rows into the app. The row reader is created afresh for each load, because its
 * rows are moved out when the snapshot is made.
 */
#include "ent-app/main/pages/health/health.h"

#include <array>
#include <optional>
#include <span>

#include "common/format.h"
#include "common/qtext.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/page_load.h"
#include "ent-app/main/app/app_state.h"
#include "ent-app/main/app/platform_call.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/app/ui_thread.h"

namespace vestria {

QVariantMap KbHealthScan::to_variant() const {
  return RowMap()
      .line(QStringLiteral("score"), score)
      .line(QStringLiteral("summary"), summary)
      .line(QStringLiteral("time"), time)
      .line(QStringLiteral("title"), title);
}

// decimals = -1 asks for the shortest form instead of a fixed number of places, so 86.5 reads
// "86.5 分" and 90 reads "90 分".
std::string kb_health_score_text(const Answer &scan) { return scan.figure("score", {.decimals = -1, .suffix = " 分"}); }

KbHealthScan kb_health_scan(const Answer &scan) {
  KbHealthScan row;
  row.summary = scan.line("summary");
  row.title = scan.line("title");
  row.score = kb_health_score_text(scan);
  row.time = short_time(scan.line("created_at"));
  return row;
}

// "#score" is the one field that kb_health_scan reads as a figure; the others are read as text.
// The names must follow what that function reads.
OwnRows<KbHealthScan> kb_health_scan_rows() {
  return OwnRows<KbHealthScan>("scans", "体检记录列表", {"title", "summary", "created_at", "#score"}, kb_health_scan);
}

namespace {

// The count is taken after the move into s.rows and kept apart, because apply_kb_health_snapshot
// gives the rows away before it writes the count.
KbHealthSnapshot snapshot_of(std::vector<KbHealthScan> rows) {
  KbHealthSnapshot s;
  s.rows = std::move(rows);
  s.count = s.rows.size();
  return s;
}

} // namespace

// A read failure is dropped here and gives whatever rows were read; kb_health_outcome is the
// variant that reports it.
KbHealthSnapshot build_kb_health_snapshot(const Answer &answer) {
  OwnRows<KbHealthScan> scans = kb_health_scan_rows();
  (void)scans.read_from(answer);
  return snapshot_of(std::move(scans.rows));
}

KbHealthOutcome kb_health_outcome(const ApiResult &answer, OwnRows<KbHealthScan> &scans) {
  if (!answer.ok()) return failure_of(answer.error());
  if (std::optional<LoadFailure> failure = scans.read_from(answer.value())) return *failure;
  return snapshot_of(std::move(scans.rows));
}

KbHealthOutcome kb_health_outcome(const ApiResult &answer) {
  OwnRows<KbHealthScan> scans = kb_health_scan_rows();
  return kb_health_outcome(answer, scans);
}

// The path constant is passed as a span of one element, with one matching reader, so the answers
// hold a single entry and front() is that answer. `scans` must outlive the fetch, since the lambda
// refers to it.
KbHealthOutcome load_kb_health() {
  OwnRows<KbHealthScan> scans = kb_health_scan_rows();
  const std::array<AnswerRead, 1> reads = {scans.streamed()};
  return fetch_outcome<KbHealthOutcome>(
      std::span<const std::string_view>(&kKbHealthScansPath, 1),
      [&scans](const std::vector<ApiResult> &a) { return kb_health_outcome(a.front(), scans); }, reads);
}

void apply_kb_health_snapshot(App &app, KbHealthSnapshot snapshot) {
  app.set_kb_health_scans(std::move(snapshot.rows));
  show_page_answer(app, PageId::Health);
  // With three rows the line says "已执行知识体检 3 次". snapshot.rows has been moved from, so its size
  // can't be used here.
  app.set_kb_health_status(to_qstring("已执行知识体检 " + std::to_string(snapshot.count) +
                                      " 次；体检项来自企业端 /api/ent/kb/health/scans"));
}

void apply_kb_health_outcome(App &app, KbHealthOutcome outcome) {
  apply_outcome(app, std::move(outcome), apply_kb_health_snapshot, page_failure(PageId::Health));
}

void start_kb_health_load(App &app) {
  start_page_load(app, PageId::Health, load_kb_health, apply_kb_health_outcome, page_failure(PageId::Health));
}

void install_health_callbacks(App &) {
  register_page_loader(PageId::Health, [](App &a) { start_kb_health_load(a); });
}

} // namespace vestria
