#include "ent-app/main/pages/health/health.h"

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

QVariantMap KbHealthScan::to_variant() const {
  return RowMap()
      .line(QStringLiteral("score"), score)
      .line(QStringLiteral("summary"), summary)
      .line(QStringLiteral("time"), time)
      .line(QStringLiteral("title"), title);
}

std::string kb_health_score_text(const Answer &scan) { return scan.figure("score", {.decimals = -1, .suffix = " 分"}); }

KbHealthScan kb_health_scan(const Answer &scan) {
  KbHealthScan row;
  row.summary = scan.line("summary");
  row.title = scan.line("title");
  row.score = kb_health_score_text(scan);
  row.time = short_time(scan.line("created_at"));
  return row;
}

OwnList scan_list(const Answer &answer) { return answer.own_list("scans", "体检记录列表", {"title", "summary", "created_at", "#score"}); }

KbHealthSnapshot build_kb_health_snapshot(const Answer &answer) {
  KbHealthSnapshot s;
  for (const Answer &e : scan_list(answer).records) s.rows.push_back(kb_health_scan(e));
  s.count = s.rows.size();
  return s;
}

KbHealthOutcome kb_health_outcome(const ApiResult &answer) {
  if (!answer.ok()) return failure_of(answer.error());
  if (OwnList list = scan_list(answer.value()); list.failure) return *list.failure;
  return build_kb_health_snapshot(answer.value());
}

KbHealthOutcome load_kb_health() {
  return fetch_outcome<KbHealthOutcome>({kKbHealthScansPath},
                                        [](const std::vector<ApiResult> &a) { return kb_health_outcome(a.front()); });
}

void apply_kb_health_snapshot(App &app, KbHealthSnapshot snapshot) {
  app.set_kb_health_scans(std::move(snapshot.rows));
  show_page_answer(app, PageId::Health);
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
