/*
 * Reads one waiting workflow task from a platform answer into a row and turns that row into the
 * variant map for display. Where the answer may use either of two member names, the first
 * non-empty one wins.
 */
#include "ent-app/main/pages/workflows/pending_approval.h"

#include "common/qtext.h"
#include "ent-app/api/api_client.h"

namespace vestria {
namespace {

// A non-empty text member, else the fallback member.
std::string line_or(const Answer &obj, std::string_view key, std::string_view fallback_key) {
  std::string text = obj.line(key);
  return text.empty() ? obj.line(fallback_key) : text;
}

// Same rule as line_or, but read with raw_text, since the id is sent back to the platform.
std::string id_or(const Answer &obj, std::string_view key, std::string_view fallback_key) {
  std::string text = obj.raw_text(key);
  return text.empty() ? obj.raw_text(fallback_key) : text;
}

} // namespace

PendingApproval pending_task_from(const Answer &task) {
  PendingApproval p;
  p.title = line_or(task, "name", "task_name");
  p.assignee_role = task.line("assignee_role");
  p.task_id = id_or(task, "task_id", "id");
  p.time = short_time(line_or(task, "created_at", "started_at"));
  p.workflow_run_id = task.raw_text("run_id");
  // Provisional: run_resolved keeps its default of true here, so a caller whose lookup of the task
  // run fails must clear it.
  p.run_id = p.workflow_run_id;
  p.workflow_name = task.line("workflow_name");
  return p;
}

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
