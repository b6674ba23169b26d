// The decision ledger's pending approvals (the ledger itself is served with the cockpit's figures).
#include "tests/sample_platform/sample_platform.h"

namespace vestria::sample {

// Answers one GET route with a fixed list of two approvals, each carrying the ids of its workflow
// run and task. The pair wfr-88 and wft-301 also appears in the cockpit's pending tasks, so
// renaming it here means renaming it there.
void register_decisions_routes(SamplePlatform &p) {
  p.route("GET", "/api/ent/decisions/pending-approvals", [](const httplib::Request &, httplib::Response &res) {
    Json items = Json::array({
        Json{{"title", "华东区采购框架协议续签审批"},
             {"assignee_role", "部门经理"},
             {"run_id", "wfr-88"},
             {"task_id", "wft-301"},
             {"workflow_name", "采购审批流"},
             {"created_at", "2026-03-07T09:03:10Z"}},
        Json{{"title", "门店促销预算追加审批"},
             {"assignee_role", "区域经理"},
             {"run_id", "wfr-86"},
             {"task_id", "wft-297"},
             {"workflow_name", "门店促销审批"},
             {"created_at", "2026-03-06T15:40:00Z"}},
    });
    // Sized before the move, since items is null afterwards.
    const auto count = items.size();
    SamplePlatform::reply(res, 200, Json{{"items", std::move(items)}, {"count", count}});
  });
}

} // namespace vestria::sample
