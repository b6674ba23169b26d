// Agent performance of the last 7 days: the totals and the ranking by task count. An agent without feedback
// samples yet is listed with zeros; an empty ranking comes from a fault body ({"ranking": []}).
#include "tests/sample_platform/sample_platform.h"

namespace vestria::sample {
namespace {

// Serves two fixed answers about agents: overall totals, and a ranking built from the table below.
// The ranking handler copies the table row by row into JSON, so the table's order is the order a
// client sees. The totals are literals of their own and are not computed from the table. Both
// handlers echo the query parameters they know without letting them change the figures.
struct RankedAgent {
  const char *agent_id, *name;
  long long tasks;
  double useful_rate;
  double avg_latency_ms;
};

// Nothing sorts these rows later, so they must stay in descending task count. The counts 58 + 41 +
// 27 + 19 + 12 + 7 + 0 make 164, the "tasks" total of the other route, so change both together.
constexpr RankedAgent kRanking[] = {
    {"agt-sales", "销售助理", 58, 0.93, 812.5},
    {"agt-service", "客服专员", 41, 0.875, 640.4},
    {"agt-legal", "法务合同", 27, 0.9, 1290.6},
    {"agt-finance", "财务审核", 19, 1, 455},
    {"agt-data", "数据分析师", 12, 0.75, 1833.2},
    {"agt-ops", "运营日报（每日 08:30 自动汇总各渠道数据并推送给运营负责人）", 7, 0.07, 702},
    {"agt-hr", "招聘专员", 0, 0, 0},
};

} // namespace

void register_performance_routes(SamplePlatform &p) {
  p.route("GET", "/api/ent/agents/performance", [](const httplib::Request &req, httplib::Response &res) {
    // Without a period parameter the answer says "7d"; any other value comes back as sent, with
    // the same totals.
    SamplePlatform::reply(res, 200,
                          Json{{"period", req.has_param("period") ? req.get_param_value("period") : "7d"},
                               {"totals",
                                {{"tasks", 164},
                                 {"useful_rate", 0.875},
                                 {"avg_latency_ms", 936.4},
                                 {"saved_hours", 41.25},
                                 {"task_runs", 88},
                                 {"llm_cost_cny", 12.34567}}}});
  });

  p.route("GET", "/api/ent/agents/ranking", [](const httplib::Request &req, httplib::Response &res) {
    Json rows = Json::array();
    for (const RankedAgent &a : kRanking) {
      rows.push_back(Json{{"agent_id", a.agent_id},
                          {"name", a.name},
                          {"tasks", a.tasks},
                          {"useful_rate", a.useful_rate},
                          {"avg_latency_ms", a.avg_latency_ms}});
    }
    // The metric is echoed only: metric=useful_rate still gets the rows in task order.
    SamplePlatform::reply(res, 200,
                          Json{{"period", req.has_param("period") ? req.get_param_value("period") : "7d"},
                               {"metric", req.has_param("metric") ? req.get_param_value("metric") : "tasks"},
                               {"ranking", std::move(rows)}});
  });
}

} // namespace vestria::sample
