// The workflows page (workspace page 2): the loader of the flows, the pending approvals and the task runs
// that resolve each approval's task run (read as pages/tasks/ reads the runs' list), its pure builder, and the
// closures that show the result.
#pragma once

#include <QVariantList>
#include <QVariantMap>

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "ent-app/api/api_client.h"
#include "ent-app/main/app/answer.h"
#include "ent-app/main/app/page_load.h"
#include "ent-app/main/pages/workflows/pending_approval.h"

namespace vestria {

class App;
class WeakWindow;

// One flow of the flow list; every field display-ready.
struct WorkflowRow {
  std::string category, description, name, steps, tag;
  bool operator==(const WorkflowRow &) const = default;
  QVariantMap to_variant() const;
};

struct WorkflowsSnapshot {
  std::vector<WorkflowRow> flows;
  std::vector<PendingApproval> approvals;
  std::string status;
  bool approvals_failure = false;  // the pending request failed: `status` says why
};
// A failed flows request gives a LoadFailure, shown in the status line; the lists stay.
using WorkflowsOutcome = std::variant<WorkflowsSnapshot, LoadFailure>;

// The three requests of one load, in the order they are sent.
inline constexpr std::array<std::string_view, 3> kWorkflowsPaths = {
    "/api/ent/workflows",
    "/api/ent/workflow/tasks/pending",
    "/api/ent/task-runs?limit=100",
};

// Builders of one array element each (a non-object gives the defaults).
WorkflowRow workflow_row_from(const Answer &flow);
std::string workflow_steps_text(const Answer &flow);

// The flows, the pending tasks and the recent runs, read row by row (OwnRows): a load streams them as their answers are parsed.
struct WorkflowsLists {
  OwnRows<WorkflowRow> flows;
  OwnRows<PendingApproval> pending;
  // Of each recent run its workflow run id and its task-run id.
  OwnRows<std::pair<std::string, std::string>> runs;
  WorkflowsLists();
};

// The outcome of the three answers (flows, pending, runs); fewer answers count as failed requests. The lists
// come through `lists`: from what was streamed into them, else from the answers' lists.
WorkflowsOutcome build_workflows(const std::vector<ApiResult> &answers, WorkflowsLists &lists);
WorkflowsOutcome build_workflows(const std::vector<ApiResult> &answers);

// UI thread.
void apply_workflows(App &app, WorkflowsSnapshot snapshot);
void apply_workflows_outcome(App &app, WorkflowsOutcome outcome);

// Worker: the three requests, one after the other; never throws.
WorkflowsOutcome load_workflows();
// The page's loader: starts the worker and returns at once.
void start_workflows_load(App &app);

// Registers the page's loader and the run-query handler.
void install_workflows_callbacks(App &app);

} // namespace vestria
