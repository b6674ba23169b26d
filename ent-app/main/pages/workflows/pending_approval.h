// One workflow task that waits for the user's approval, as the approval rows show it. The workflows loader
// and the decision ledger fill the same row.
#pragma once

#include <QVariantList>
#include <QVariantMap>

#include <array>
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
// The list `key` of that answer, read as the page's own (OwnRows): "pending" on the workflows page, "tasks" on
// the cockpit. The fields of which a waiting task needs one:
inline constexpr std::array<std::string_view, 9> kPendingTaskFields = {
    "name", "task_name", "task_id", "id", "run_id", "created_at", "started_at", "assignee_role", "workflow_name"};
// The list read into rows with `read`.
template <typename Row>
OwnRows<Row> pending_task_rows(std::string_view key, typename OwnRows<Row>::Read read) {
  return OwnRows<Row>(key, "待审批列表", kPendingTaskFields, std::move(read));
}

} // namespace vestria
