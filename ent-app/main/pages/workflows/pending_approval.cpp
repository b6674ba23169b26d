#include "ent-app/main/pages/workflows/pending_approval.h"

#include "common/qtext.h"

namespace vestria {

QVariantMap PendingApproval::to_variant() const {
  return RowMap()
      .line(QStringLiteral("assignee_role"), assignee_role)
      .add(QStringLiteral("run_id"), run_id)
      .add(QStringLiteral("run_resolved"), run_resolved)
      .add(QStringLiteral("task_id"), task_id)
      .line(QStringLiteral("time"), time)
      .line(QStringLiteral("title"), title)
      .line(QStringLiteral("workflow_name"), workflow_name)
      .add(QStringLiteral("workflow_run_id"), workflow_run_id);
}

} // namespace vestria
