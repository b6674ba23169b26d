// One workflow task that waits for the user's approval, as the approval rows show it. The workflows loader
// and the decision ledger fill the same row.
#pragma once

#include <QVariantList>
#include <QVariantMap>

#include <string>
#include <vector>

namespace vestria {

struct PendingApproval {
  std::string title, assignee_role, run_id, task_id, time, workflow_run_id, workflow_name;
  // False when the task run behind the workflow run could not be looked up: the row then offers no
  // approve, since an empty task-run id would make the approve fall back to whatever run is current.
  bool run_resolved = true;
  bool operator==(const PendingApproval &) const = default;
  QVariantMap to_variant() const;
};

} // namespace vestria
