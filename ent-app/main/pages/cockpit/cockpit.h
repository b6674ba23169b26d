// The cockpit (workspace page 0): its row records, the loader of its six platform answers, the pure builder
// that turns the answers into one snapshot, and the closures that show the snapshot or the failure.
// A 401 of its loader ends the session through the session's own 401 path (session/session_flow.h). Its duty
// roster reads each agent as the agents page does (pages/agents/agents.h), so both show the same defaults; a
// waiting task as the workflows page does (pages/workflows/pending_approval.h), and a run's cost as the run meta
// does (pages/tasks/tasks.h).
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ent-app/api/api_client.h"
#include "ent-app/main/app/answer.h"
#include "ent-app/main/app/page_load.h"

namespace vestria {

class App;
class WeakWindow;

// The four task-run status words; the counters compare them byte for byte.
inline constexpr std::string_view kStatusRunning = "在跑";
inline constexpr std::string_view kStatusWaiting = "等审";
inline constexpr std::string_view kStatusDone = "已完成";
inline constexpr std::string_view kStatusFailed = "失败";

// One row of the recent task runs (a run, a pending approval or a demo sample); every field display-ready.
struct TaskRunRow {
  std::string agent, agent_id, cost, mode, reason, run_id, status, task, task_id, time;
  bool operator==(const TaskRunRow &) const = default;
  QVariantMap to_variant() const;
};

// One entry of the agent duty roster.
struct DutyAgent {
  std::string code, dept, initial, name, status_label;
  bool operator==(const DutyAgent &) const = default;
  QVariantMap to_variant() const;
};

struct CockpitSnapshot {
  std::vector<DutyAgent> duty_agents;
  std::vector<TaskRunRow> recent_runs;  // pending approvals first, then the runs
  std::string generated_at;
  double saved_hours = 0;
  double labor_cost_saved_cny = 0;
  double net_saving_cny = 0;
  double tasks_total = 0;
  std::int64_t pending_decisions = 0;
  std::size_t agent_count = 0;
  std::int64_t workflow_count = 0;
  std::size_t runs_running = 0;
  std::size_t runs_waiting = 0;
  std::size_t runs_done = 0;
  std::size_t runs_failed = 0;
  std::size_t row_count = 0;
  // The runs and the pending tasks both came as lists and every row's status could be read: the status counts
  // stand for what the platform said. Otherwise `runs_failure` says why when a list did not come.
  bool runs_known = true;
  std::string runs_failure;
  // The agents came as a list: agent_count is theirs.
  bool agents_known = true;
  // Figure members present with a value that is no number ("counts.pending" for the decisions): their
  // figures show "—" rather than an invented 0.
  std::set<std::string> wrong_typed;
  // A 401 of a later request: the rows stand, and the session ends once they are shown.
  SessionEnd session_end;
};

// The six requests of one load, in the order they are sent.
inline constexpr std::array<std::string_view, 6> kCockpitPaths = {
    "/api/ent/roi?days=30",  "/api/ent/agents",    "/api/ent/task-runs?limit=6",
    "/api/ent/workflows",    "/api/ent/decisions", "/api/ent/workflow/tasks/pending",
};
// What the cockpit reads of the workflows and the decisions: only their counts, so their lists, as long as the
// others, are never built.
inline constexpr std::array<std::string_view, 1> kCockpitWorkflowsRead = {"count"};
inline constexpr std::array<std::string_view, 1> kCockpitDecisionsRead = {"counts"};

// Row builders of the loader (one element of the answer's array each; a non-object gives the defaults, and the
// snapshot makes no row of one).
TaskRunRow run_row_from(const Answer &run);
TaskRunRow pending_row_from(const Answer &task);
DutyAgent duty_agent_from(const Answer &agent);

// The cockpit's long lists, read row by row (OwnRows): a load streams them as their answers are parsed.
struct CockpitLists {
  OwnRows<DutyAgent> agents;
  OwnRows<TaskRunRow> runs;
  // The pending tasks' list "tasks" (the answer's "pending" is read where it has no "tasks").
  OwnRows<TaskRunRow> pending;
  CockpitLists();
  // What a load reads of each of the six answers.
  std::array<AnswerRead, 6> reads();
};

// The snapshot of six successful or failed answers (request 1 must have succeeded); the lists come through
// `lists`, from what was streamed into them, else from the answers' lists.
CockpitSnapshot build_cockpit_snapshot(const std::vector<ApiResult> &answers, CockpitLists &lists);
CockpitSnapshot build_cockpit_snapshot(const std::vector<ApiResult> &answers);

// What a load hands to the UI thread: the snapshot, the failure of the figures request, or the 401 error.
struct CockpitUnauthorized {
  ApiError error;
};
inline bool session_expired_in(const CockpitUnauthorized &u) { return session_expired_in(u.error); }
using CockpitOutcome = std::variant<CockpitSnapshot, LoadFailure, CockpitUnauthorized>;
CockpitOutcome cockpit_outcome(const std::vector<ApiResult> &answers, CockpitLists &lists);
CockpitOutcome cockpit_outcome(const std::vector<ApiResult> &answers);

// The texts the snapshot update writes, formatted without touching the window.
struct CockpitTexts {
  QString kpi_hours, kpi_cost, kpi_output, kpi_pending, kpi_agents;
  QString kpi_hours_note, kpi_cost_note, kpi_output_note, kpi_pending_note, kpi_agents_note;
  QString source;
};
CockpitTexts cockpit_texts(const CockpitSnapshot &snapshot);
// The host shown in the page's subtitle and source line: that of the built-in platform endpoint.
QString cockpit_display_host();

// UI thread: the window updates of one load.
void apply_cockpit_snapshot(App &app, CockpitSnapshot snapshot);
void apply_cockpit_unauthorized(App &app, const ApiError &error);
void apply_cockpit_outcome(App &app, CockpitOutcome outcome);

// Worker: the six requests, one after the other; never throws.
CockpitOutcome load_cockpit();
// The page's loader: starts the worker and returns at once.
void start_cockpit_load(App &app);

// UI thread: handler of start_task_shortcut, the quick action to the agent list; loads the agents only when none
// are cached.
void start_task_shortcut(App &app);

// Constants of the cockpit page that come from the built-in settings.
class CockpitInfo : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString display_host READ display_host CONSTANT)

 public:
  explicit CockpitInfo(QObject *parent = nullptr) : QObject(parent) {}
  static QString display_host() { return cockpit_display_host(); }
};

// Registers the page's loader, the task shortcut and the handlers of the first-run guide and the
// demo view.
void install_cockpit_callbacks(App &app);

} // namespace vestria
