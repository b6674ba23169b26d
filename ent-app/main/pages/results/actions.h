// The result page's actions on the current run (save to the knowledge base, to-do, start the workflow, approve),
// the approve of a "待我审批" row, and the hand-on to the next person.
#pragma once

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "ent-app/api/api_client.h"
#include "ent-app/main/app/action.h"
#include "ent-app/main/app/answer.h"

namespace vestria {

class App;
class WeakWindow;

inline constexpr std::string_view kApprovePrefix = "approve:";
inline constexpr std::string_view kApproveComment = "桌面端审批通过（0.7.3）";

// The three ids of an approval row's key "task|task-run|workflow-run". A key that does not split into exactly
// three parts is refused: a "|" inside an id must never shift the ids onto another run.
struct ApprovalKey {
  std::string task_id, run_id, workflow_run_id;
};
std::optional<ApprovalKey> parse_approval_key(std::string_view key);

// The ids of the waiting tasks of a "workflow_run"."tasks" array, in array order.
std::vector<std::string> find_pending_approval(const Answer &tasks);

// What an action's answer says.
struct ActionAnswer {
  bool ok = true;                          // "ok" when a boolean, else true
  std::string hint;                        // "hint" when a text, else "企业端返回 ok=false"
  std::vector<std::string> waiting_tasks;  // find_pending_approval of "workflow_run"."tasks"
  std::string workflow_run_id;             // "workflow_run_id" when a text
};
ActionAnswer read_action_answer(const Answer &answer);

// One request of an action, built on the UI thread and moved into its worker.
struct ResultActionJob {
  std::string path;
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  bool is_approve = false;
};

struct ResultActionOutcome {
  std::string message;
  std::size_t pending_count = 0;
  bool is_approve = false;
  bool refused = false;  // the platform answered "ok": false
  SessionEnd session_end;  // of the flow's status read after an approval
};

// The request of `action` ("save_kb", "todo", "start_wf", "approve") for the given ids, or the refusal text.
struct ActionPlan {
  std::optional<ResultActionJob> job;
  std::string refusal;
};
ActionPlan plan_result_action(std::string_view action, const std::string &current_run_id,
                              const std::string &approval_task_id, const std::string &approval_run_id);

// Worker bodies: the exchange, the stored ids and the outcome; never throw. `approved` runs on the worker once
// the platform has accepted an approval, before its flow's status is read.
std::optional<ResultActionOutcome> perform_result_action(const ResultActionJob &job, LoadFailure *failure,
                                                        const std::function<void()> &approved = {});
// The hand-on's request: its failure, or nothing when the platform took it.
std::optional<LoadFailure> start_workflow_handoff();

// UI thread. How an approve reads: under way (neutral), passed (the platform said yes), failed or refused.
enum class ApprovalShown { Pending, Passed, Failed };
// The one place that writes an approve's text, to the result page and the workflows page, with its state.
void show_approval(App &app, const QString &text, ApprovalShown shown);
// `hold`: the press, kept until a reload the outcome starts has shown its page.
void apply_result_action_done(App &app, const ResultActionOutcome &outcome, const ActionHold &hold = {});
void apply_result_action_failed(App &app, const std::string &message, bool is_approve);
void apply_hand_on_done(App &app, const ActionHold &hold = {});
void apply_hand_on_failed(App &app, const std::string &message);

void result_action_clicked(App &app, const QString &text);
// `keys`: the press's keys (the button's); an approve adds its task's.
void run_result_action(App &app, const std::string &action, std::vector<QString> keys);
void hand_on_result(App &app);

// Installs the handlers of result_action, export_result_clicked and hand_on_result.
void install_results_callbacks(App &app);

} // namespace vestria
