// The cockpit's figures: 30-day ROI, recent task runs, workflows, the decision ledger and pending approvals.
#include "tests/sample_platform/sample_platform.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace vestria::sample {
namespace {

// Registers five GET routes that answer with fixed figures for the cockpit. The ROI and task-run
// routes read a query parameter; the other three ignore the request. Runs come from a constant
// table in which null pointers mark absent values, and run_json decides how each absence appears
// in the answer. Workflows are assembled by flow and step, while decisions and pending tasks are
// written inline. Some ids link the answers: workflow run wfr-88 appears both in a task run and in
// a pending task.
struct SampleRun {
  const char *run_id, *task_id, *task_name, *agent_id, *agent_name, *mode;
  double cost_cny;
  const char *verdict;          // nullptr: still running
  const char *degraded_reason;  // nullptr: none
  const char *created_at;
  const char *workflow_run_id;  // nullptr: none
};

// Newest first; one of each status the cockpit distinguishes.
constexpr SampleRun kRuns[] = {
    {"run-20260307-0941", "sales_weekly", "销售周报", "agt-sales", "销售助理", "llm", 0.0132, "ok", nullptr,
     "2026-03-07T09:41:05Z", nullptr},
    {"run-20260307-0926", "contract_review", "合同条款抽取", "agt-legal", "法务合同", "llm", 0.0211, "ok",
     "上游模型超时，已降级为规则抽取", "2026-03-07T09:26:40Z", nullptr},
    {"run-20260307-0915", "followup_notes", "客户回访纪要", "agt-service", "客服专员", "llm", 0.0087, nullptr,
     nullptr, "2026-03-07T09:15:12Z", nullptr},
    {"run-20260307-0902", "purchase_compare", "采购比价", "agt-purchase", "采购管家", "llm", 0.0164, "ok",
     nullptr, "2026-03-07T09:02:33Z", "wfr-88"},
    {"run-20260307-0848", "expense_check", "报销单据核对", "agt-finance", "财务审核", "cached", 0.0, "pass",
     nullptr, "2026-03-07T08:48:09Z", nullptr},
    {"run-20260307-0831", "metric_explain", "指标口径解释", "agt-data", "数据分析师", "llm", 0.0125,
     "needs_review", nullptr, "2026-03-07T08:31:57Z", nullptr},
    {"run-20260306-1820", "resume_screen", "简历初筛", "agt-hr", "招聘专员", "cached", 0.0, "completed", nullptr,
     "2026-03-06T18:20:44Z", nullptr},
    {"run-20260306-1712", "daily_brief", "运营日报", "agt-ops", "运营日报", "llm", 0.0098, "success", nullptr,
     "2026-03-06T17:12:03Z", "wfr-87"},
};

// Converts one table row. The two kinds of absence differ for the client: verdict is sent in every
// row and is null while the task runs, whereas degraded_reason and workflow_run_id are left out
// altogether.
Json run_json(const SampleRun &r) {
  Json j{{"run_id", r.run_id},     {"task_id", r.task_id}, {"task_name", r.task_name},
         {"agent_id", r.agent_id}, {"agent_name", r.agent_name}, {"mode", r.mode},
         {"cost_cny", r.cost_cny}, {"created_at", r.created_at}};
  // The null test is needed because building a Json string from a null char pointer is undefined
  // behaviour. Both branches are wrapped in Json so that the conditional has one type.
  j["verdict"] = r.verdict != nullptr ? Json(r.verdict) : Json(nullptr);
  // Independent of the verdict: the contract_review row has verdict ok and still carries a reason.
  if (r.degraded_reason != nullptr) j["degraded_reason"] = r.degraded_reason;
  if (r.workflow_run_id != nullptr) j["workflow_run_id"] = r.workflow_run_id;
  return j;
}

Json step(const char *type, const char *name) { return Json{{"type", type}, {"name", name}}; }

// Takes the steps by value so that they can be moved into the answer. step_count is derived from
// them and cannot drift from step_summary: three steps give 3.
Json flow(const char *id, const char *name, const char *category, const char *description, bool builtin,
          Json steps) {
  // Has to be read before the move in the return statement, which leaves steps null.
  const auto count = steps.size();
  return Json{{"id", id},           {"name", name},       {"category", category},   {"description", description},
              {"builtin", builtin}, {"step_count", count}, {"step_summary", std::move(steps)}};
}

} // namespace

void register_cockpit_routes(SamplePlatform &p) {
  p.route("GET", "/api/ent/roi", [](const httplib::Request &req, httplib::Response &res) {
    int days = 30;
    // atoi turns text that is not a number into 0, and max lifts that to 1. So days=abc and
    // days=-5 both give 1, days=7 gives 7, and a missing parameter leaves 30. The value is echoed
    // back but does not scale the figures below.
    if (req.has_param("days")) days = std::max(1, std::atoi(req.get_param_value("days").c_str()));
    // The amounts agree with each other and should be changed together: 18967.5 saved minus
    // 1733.38 of model cost is the net 17234.12, and 126.45 hours at 150 an hour make 18967.5.
    SamplePlatform::reply(res, 200,
                          Json{{"days", days},
                               {"saved_hours", 126.45},
                               {"labor_cost_saved_cny", 18967.5},
                               {"net_saving_cny", 17234.12},
                               {"llm_cost_cny", 1733.38},
                               {"tasks_total", 342},
                               {"generated_at", "2026-03-07T09:45:00Z"}});
  });

  p.route("GET", "/api/ent/task-runs", [](const httplib::Request &req, httplib::Response &res) {
    // Starts at the table length, which is also the upper bound, so the loop below cannot index
    // past kRuns.
    std::size_t limit = std::size(kRuns);
    if (req.has_param("limit")) {
      const long n = std::atol(req.get_param_value("limit").c_str());
      // A negative limit is ignored and the full table is sent. limit=3 gives the three newest
      // runs, limit=50 gives all eight, and limit=0 gives an empty list, as does text that atol
      // reads as 0.
      if (n >= 0) limit = std::min(limit, static_cast<std::size_t>(n));
    }
    Json runs = Json::array();
    for (std::size_t i = 0; i < limit; ++i) runs.push_back(run_json(kRuns[i]));
    const auto count = runs.size();
    SamplePlatform::reply(res, 200, Json{{"runs", std::move(runs)}, {"count", count}});
  });

  p.route("GET", "/api/ent/workflows", [](const httplib::Request &, httplib::Response &res) {
    // The first three flows are marked builtin and the last three, from the industry packs, are
    // not, so a client sees both values. Step lists of two and three entries occur in both groups.
    Json flows = Json::array({
        flow("wf-purchase", "采购审批流", "采购", "采购申请经比价后由部门经理审批", true,
             Json::array({step("agent", "采购管家比价"), step("approval", "部门经理"), step("notify", "")})),
        flow("wf-contract", "合同会审", "法务", "合同条款抽取、风险提示与法务负责人签字", true,
             Json::array({step("agent", "法务合同"), step("approval", "法务负责人")})),
        flow("wf-expense", "报销复核", "财务", "报销单据核对后进入财务复核", true,
             Json::array({step("agent", "财务审核"), step("approval", "财务经理"), step("archive", "归档")})),
        flow("wf-retail-promo", "门店促销审批", "零售行业包", "促销方案生成、区域经理审批与门店下发", false,
             Json::array({step("agent", "市场文案"), step("approval", "区域经理"), step("notify", "门店")})),
        flow("wf-mfg-quality", "质检异常处置", "制造行业包", "质检异常登记、原因分析与整改确认", false,
             Json::array({step("agent", "运营日报"), step("approval", "质量主管")})),
        flow("wf-edu-enroll", "招生咨询跟进", "教育行业包", "咨询线索分配、回访纪要与主管复核", false,
             Json::array({step("agent", "客服专员"), step("approval", "招生主管")})),
    });
    const auto count = flows.size();
    SamplePlatform::reply(res, 200, Json{{"workflows", std::move(flows)}, {"count", count}});
  });

  p.route("GET", "/api/ent/decisions", [](const httplib::Request &, httplib::Response &res) {
    // Inside each Json{...} every element is a pair that starts with a string, which nlohmann
    // turns into an object; the outer Json::array keeps the list a list.
    Json decisions = Json::array({
        Json{{"title", "华东区采购框架协议续签"},
             {"reason", "报价较去年下降 6%，交期稳定"},
             {"status", "待决策"},
             {"created_at", "2026-03-07T08:30:00Z"}},
        Json{{"title", "门店促销预算追加"},
             {"reason", "活动转化率高于预期，申请追加 20% 预算"},
             {"status", "待决策"},
             {"created_at", "2026-03-06T16:05:00Z"}},
        Json{{"title", "客服外包合同终止"},
             {"reason", "满意度连续两月低于目标"},
             {"status", "已复盘"},
             {"created_at", "2026-03-05T10:12:00Z"}},
        Json{{"title", "<b>仓储外包</b> 续约（标题含尖括号）"},
             {"reason", "盘点差错率降至 0.2%，同意续约一年"},
             {"status", "已拍板"},
             {"created_at", "2026-03-02T09:00:00Z"}},
    });
    // The counts are literals, not computed from the four rows above. They are consistent among
    // themselves: 3 pending plus 9 reviewed make 12. Adding a row does not change them.
    SamplePlatform::reply(res, 200,
                          Json{{"decisions", std::move(decisions)},
                               {"counts", {{"total", 12}, {"pending", 3}, {"reviewed", 9}}},
                               {"reminders", {{"overdue", 1}}}});
  });

  p.route("GET", "/api/ent/workflow/tasks/pending", [](const httplib::Request &, httplib::Response &res) {
    // id and task_id hold the same value in each row, as do started_at and created_at, so edit
    // them in pairs. The first task starts at 09:03:10, shortly after the purchase_compare run of
    // 09:02:33 that names the same workflow run.
    Json pending = Json::array({
        Json{{"id", "wft-301"},
             {"task_id", "wft-301"},
             {"run_id", "wfr-88"},
             {"workflow_name", "采购审批流"},
             {"name", "采购比价审批"},
             {"assignee_role", "部门经理"},
             {"status", "waiting_approval"},
             {"started_at", "2026-03-07T09:03:10Z"},
             {"created_at", "2026-03-07T09:03:10Z"}},
        Json{{"id", "wft-297"},
             {"task_id", "wft-297"},
             {"run_id", "wfr-86"},
             {"workflow_name", "合同会审"},
             {"name", "供应商合同签字"},
             {"assignee_role", "法务负责人"},
             {"status", "waiting_approval"},
             {"started_at", "2026-03-06T15:40:00Z"},
             {"created_at", "2026-03-06T15:40:00Z"}},
    });
    // Taken while pending still owns its rows; the next line moves them out.
    const auto count = pending.size();
    SamplePlatform::reply(res, 200, Json{{"pending", std::move(pending)}, {"count", count}});
  });
}

} // namespace vestria::sample
