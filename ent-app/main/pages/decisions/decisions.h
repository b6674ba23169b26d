// The decision ledger (workspace page 6): decision and pending-approval rows, the pure builder of its two
// answers, the loader and the closures that show the ledger or the failure. Its pending approvals are the
// workflows page's row type (pages/workflows/pending_approval.h): the same workflow tasks, read from the ledger.
#pragma once

#include <QVariantMap>

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ent-app/api/api_client.h"
#include "ent-app/main/app/answer.h"
#include "ent-app/main/app/page_load.h"
#include "ent-app/main/pages/workflows/pending_approval.h"

namespace vestria {

class App;

inline constexpr std::string_view kDecisionsPath = "/api/ent/decisions";
inline constexpr std::string_view kDecisionApprovalsPath = "/api/ent/decisions/pending-approvals";

struct DecisionEntry {
  std::string reason, status, time, title;
  bool operator==(const DecisionEntry &) const = default;
  QVariantMap to_variant() const;
};

struct DecisionsSnapshot {
  std::string total, pending, reviewed, overdue;
  std::vector<DecisionEntry> entries;
  std::vector<PendingApproval> approvals;
  // Set when the pending-approvals request failed: its wording, so the page does not read "nothing pending".
  std::optional<std::string> approvals_failure;
};

// A counter: any JSON number rounded to a whole number (ties to even, "-0" kept); a member of another type is
// "—", a missing one 0.
std::string decision_counter_text(const Answer &obj, std::string_view key);
DecisionEntry decision_entry(const Answer &decision);
// A pending approval of the workflows page, filled by this page's own rules ("run_id" goes into both run ids).
// Only the number of these rows is read on the page.
PendingApproval decision_pending_approval(const Answer &item);
// The ledger's entries and the pending approvals, read row by row (OwnRows): a load streams them as their
// answers are parsed.
struct DecisionsLists {
  OwnRows<DecisionEntry> entries;
  OwnRows<PendingApproval> approvals;
  DecisionsLists();
};
// `approvals` is the second answer, which may have failed.
DecisionsSnapshot build_decisions_snapshot(const Answer &ledger, const ApiResult &approvals, DecisionsLists &lists);
DecisionsSnapshot build_decisions_snapshot(const Answer &ledger, const ApiResult &approvals);

using DecisionsOutcome = std::variant<DecisionsSnapshot, LoadFailure>;
DecisionsOutcome decisions_outcome(const ApiResult &ledger, const ApiResult &approvals, DecisionsLists &lists);
DecisionsOutcome decisions_outcome(const ApiResult &ledger, const ApiResult &approvals);

// Worker: both requests, one after the other, then the builder.
DecisionsOutcome load_decisions();

// The status line of a shown ledger.
std::string decisions_status_text(const DecisionsSnapshot &snapshot);

// UI thread.
void apply_decisions_snapshot(App &app, DecisionsSnapshot snapshot);
void apply_decisions_outcome(App &app, DecisionsOutcome outcome);
void start_decisions_load(App &app);

// Registers the page's loader.
void install_decisions_callbacks(App &app);

} // namespace vestria
