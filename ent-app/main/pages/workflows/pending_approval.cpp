#include "ent-app/main/pages/workflows/pending_approval.h"

#include "common/qtext.h"

namespace vestria {

QVariantMap PendingApproval::to_variant() const {
  return {{"title", to_qstring(title)},
          {"assignee_role", to_qstring(assignee_role)},
          {"run_id", to_qstring(run_id)},
          {"task_id", to_qstring(task_id)},
          {"time", to_qstring(time)},
          {"workflow_run_id", to_qstring(workflow_run_id)},
          {"workflow_name", to_qstring(workflow_name)},
          {"run_resolved", run_resolved}};
}

QVariantList to_variant_list(const std::vector<PendingApproval> &rows) { return to_row_list(rows); }

} // namespace vestria
