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

QVariantList to_variant_list(const std::vector<PendingApproval> &rows) {
  QVariantList list;
  list.reserve(static_cast<qsizetype>(rows.size()));
  for (const auto &r : rows) list.append(r.to_variant());
  return list;
}

} // namespace vestria
