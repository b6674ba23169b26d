// One workflow task that waits for the user's approval, as the approval rows show it. The workflows loader
// and the decision ledger fill the same row.
#pragma once

#include <QVariantList>
#include <QVariantMap>

#include <string>
#include <string_view>
#include <vector>

#include "ent-app/main/app/answer.h"

namespace vestria {

struct PendingApproval {
  std::string title, assignee_role, run_id, task_id, time, workflow_run_id, workflow_name;
  // False when the task run behind the workflow run could not be looked up: the row then offers no
  // approve, since an empty task-run id would make the approve fall back to whatever run is current.
  bool run_resolved = true;
  bool operator==(const PendingApproval &) const = default;
  QVariantMap to_variant() const;
};

// A waiting task of "/api/ent/workflow/tasks/pending" as every page reads it: title "name", else "task_name";
// task id "task_id", else "id"; time "created_at", else "started_at" (short_time); the workflow run "run_id",
// which also stands as the task run until the workflows page looks that up; assignee role; workflow name.
PendingApproval pending_task_from(const Answer &task);
// The list `key` of that answer (Answer::own_list): "pending" on the workflows page, "tasks" on the cockpit.
OwnList pending_task_list(const Answer &answer, std::string_view key);

} // namespace vestria
