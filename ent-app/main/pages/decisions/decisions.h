// The decision ledger (workspace page 6): decision and pending-approval rows, the pure builder of its two
// answers, the loader and the closures that show the ledger or the failure.
#pragma once

#include <QVariantMap>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ent-app/api/api_client.h"

namespace vestria {

class App;

struct DecisionEntry {
  std::string reason, status, time, title;
  bool operator==(const DecisionEntry &) const = default;
  QVariantMap to_variant() const;
};

// The same seven texts as a pending approval of the workflows page, filled by this page's own rules
// ("run_id" goes into both run ids). Only its number of rows is read on the page.
struct DecisionPendingApproval {
  std::string title, assignee_role, run_id, task_id, time, workflow_run_id, workflow_name;
  bool operator==(const DecisionPendingApproval &) const = default;
  QVariantMap to_variant() const;
};

struct DecisionsSnapshot {
  std::string total, pending, reviewed, overdue;
  std::vector<DecisionEntry> entries;
  std::vector<DecisionPendingApproval> approvals;
  // Set when the pending-approvals request failed: its wording, so the page does not read "nothing pending".
  std::optional<std::string> approvals_failure;
};

// A counter: any JSON number rounded to a whole number (ties to even, "-0" kept); anything else is 0.
std::string decision_counter_text(const nlohmann::json &obj, std::string_view key);
DecisionEntry decision_entry(const nlohmann::json &decision);
DecisionPendingApproval decision_pending_approval(const nlohmann::json &item);
// `approvals` is the second answer, which may have failed.
DecisionsSnapshot build_decisions_snapshot(const nlohmann::json &ledger, const ApiResult &approvals);

struct DecisionsFailure {
  std::string text;  // api_error_message of the ledger request
};
using DecisionsOutcome = std::variant<DecisionsSnapshot, DecisionsFailure>;
DecisionsOutcome decisions_outcome(const ApiResult &ledger, const ApiResult &approvals);

// Worker: both requests, one after the other, then the builder.
DecisionsOutcome load_decisions();

// The status line of a shown ledger.
std::string decisions_status_text(const DecisionsSnapshot &snapshot);

// UI thread.
void apply_decisions_snapshot(App &app, const DecisionsSnapshot &snapshot);
void apply_decisions_error(App &app, const std::string &text);
void start_decisions_load(App &app);

// Registers the page-6 loader.
void install_decisions_callbacks(App &app);

} // namespace vestria
