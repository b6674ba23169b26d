// The tenant's job-role agent catalogue and each agent's task templates.
#include "tests/sample_platform/sample_platform.h"

#include "tests/sample_platform/routes/task_templates.h"

namespace vestria::sample {
namespace {

// Serves a fixed table of ten agents over two GET routes: one lists the whole table, the other
// looks up an id taken from the path and answers with that agent's task templates. Both read the
// same constexpr array, so answers keep its order and no state changes between requests.
// sample_agent_name offers the same id lookup to other code.
struct SampleAgent {
  const char *id, *code, *name, *dept, *responsibility, *status_label;
};

// Codes and names match the demo rows of the cockpit (ENT-07, ENT-09, ENT-10).
constexpr SampleAgent kAgents[] = {
    {"agt-sales", "ENT-01", "销售助理", "销售部", "线索跟进、报价单与客户回访纪要", "已上线"},
    {"agt-service", "ENT-02", "客服专员", "客户成功部", "工单分类、标准答复与满意度回访", "已上线"},
    {"agt-hr", "ENT-03", "招聘专员", "人力资源部", "简历初筛、面试排期与录用通知", "已上线"},
    {"agt-finance", "ENT-04", "财务审核", "财务部", "报销单据核对与异常费用提示", "已上线"},
    {"agt-marketing", "ENT-05", "市场文案", "市场部", "活动文案、渠道素材与投放复盘", "试运行"},
    {"agt-ops", "ENT-06", "运营日报", "运营部", "经营数据汇总与每日运营简报", "已上线"},
    {"agt-data", "ENT-07", "数据分析师", "数据中心", "指标口径解释与专题分析报告", "已上线"},
    {"agt-it", "ENT-08", "IT 服务台", "信息部", "账号权限开通与常见故障处理", ""},
    {"agt-legal", "ENT-09", "法务合同", "法务部", "合同条款审查与风险提示", "已上线"},
    {"agt-purchase", "ENT-10", "采购管家", "采购部", "供应商比价、采购申请与到货跟踪", "已上线"},
};

} // namespace

// Scans the table and compares by content. An unknown id gives an empty string, not an error, so a
// caller has to check for that.
std::string sample_agent_name(const std::string &agent_id) {
  for (const auto &a : kAgents) {
    if (agent_id == a.id) return a.name;
  }
  return {};
}

void register_agents_routes(SamplePlatform &p) {
  p.route("GET", "/api/ent/agents", [](const httplib::Request &, httplib::Response &res) {
    Json list = Json::array();
    for (const auto &a : kAgents) {
      list.push_back(Json{{"id", a.id},
                          {"code", a.code},
                          {"name", a.name},
                          {"dept", a.dept},
                          {"responsibility", a.responsibility},
                          {"status_label", a.status_label}});
    }
    // Read the size before the move below: a moved-from Json is null and would report a size of 0.
    const auto count = list.size();
    SamplePlatform::reply(res, 200, Json{{"agents", std::move(list)}, {"count", count}});
  });

  // The id is one path segment, percent-encoded by the client; the server hands it over decoded.
  p.route("GET", "/api/ent/agents/(.+)/tasks", [](const httplib::Request &req, httplib::Response &res) {
    // Group 0 is the whole path; group 1 is the id between the slashes.
    const std::string agent_id = req.matches[1];
    const SampleAgent *agent = nullptr;
    for (const auto &a : kAgents) {
      if (agent_id == a.id) agent = &a;
    }
    // This must come before templates_of, which dereferences the pointer.
    if (agent == nullptr) {
      SamplePlatform::reply_error(res, 404, "AGENT_NOT_FOUND", "没有这个岗位：" + agent_id);
      return;
    }
    Json tasks = Json::array();
    for (const SampleTemplate &t : templates_of(agent->id, agent->name)) tasks.push_back(template_json(t));
    const auto count = tasks.size();
    SamplePlatform::reply(res, 200, Json{{"agent_id", agent->id}, {"tasks", std::move(tasks)}, {"count", count}});
  });
}

} // namespace vestria::sample
