// Task runs: the run of a template, run details and the artifacts of a run.
//
// Runs answer at once unless told otherwise: POST /__control/run-delay {"delay_ms": 5000} (or the environment
// variable VESTRIA_SAMPLE_RUN_DELAY_MS of the sample program) makes every run take that long, so the run
// form's busy state can be watched.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "tests/sample_platform/routes/task_templates.h"
#include "tests/sample_platform/sample_platform.h"

namespace vestria::sample {
namespace {

// Simulates running an agent's task templates and reading the results back. A run request resolves
// the agent, then the template, then checks the inputs, and finally stores a generated run detail
// in a RunStore that the detail, artifact and file routes look up by run id. The handlers share
// that store through a shared_ptr and take its mutex for the run map. Templates are rebuilt from
// literals on each request, so only runs and the delay change while the platform is up.
SampleInput in(const char *key, const char *label, const char *placeholder, bool required) {
  return SampleInput{key, label, placeholder, required};
}

// Returns an empty vector for an agent without its own set; templates_of takes that as the sign to
// use the generic templates.
std::vector<SampleTemplate> own_templates(const std::string &agent_id) {
  if (agent_id == "agt-sales") {
    // Marks in the label texts, such as "（可选）" or "*", are display text only. What the run route
    // enforces is the last argument of in().
    return {
        {"sales_weekly", "销售周报", "按周汇总线索与成交", "汇总本周新增线索、成交与回款，给出下周跟进建议", "Markdown 周报",
         {in("week", "统计周期", "如 2026-03-02 至 03-08", true), in("region", "负责区域", "如 华东一区", false),
          in("focus", "重点客户（可选）", "多个客户用顿号分隔", false)}},
        {"quote_draft", "报价单草拟", "按客户需求生成报价单", "根据产品、数量与折扣政策生成报价单草稿", "Excel 报价单",
         {in("customer", "客户名称", "如 岚序示范零售", true), in("product", "产品与数量 *", "如 智能终端 × 20", true),
          in("discount", "折扣说明", "如 年框客户 9 折", false), in("valid_days", "报价有效期（天）", "默认 15", false),
          in("contact", "联系人", "姓名与电话", false), in("remark", "备注", "其他要求", false)}},
        {"visit_mail", "𠮷野门店回访邮件", "到店回访后的感谢邮件", "按最近一次到店记录生成回访邮件", "邮件正文", {}},
    };
  }
  if (agent_id == "agt-legal") {
    return {
        {"contract_review", "合同条款抽取", "关键条款一键抽取", "抽取付款、违约、保密与管辖条款并标注风险", "条款清单",
         {in("contract_title", "合同名称", "留空则读取最近上传的合同", false),
          in("focus_clause", "重点条款", "如 违约责任", false)}},
        {"risk_letter", "风险提示函", "面向业务部门的风险提示", "根据合同争议点生成风险提示函", "Word 提示函",
         {in("counterparty", "对方主体", "如 某某供应链有限公司", true), in("issue", "争议要点", "一句话描述争议", true)}},
        {"legacy_compare", "旧版合同模板比对", "与旧版模板逐条比对", "旧版模板已停用", "比对表", {},
         RunBehaviour::Hint},
    };
  }
  if (agent_id == "agt-data") {
    return {
        {"metric_explain", "指标口径解释", "一句话讲清指标口径", "解释指标的定义、统计口径与常见误读", "口径说明",
         {in("metric", "指标名称", "如 复购率", false)}},
        {"topic_report", "专题分析报告", "围绕一个问题的专题分析", "按主题、周期与维度生成专题分析报告", "Markdown 报告",
         {in("topic", "分析主题", "如 华东区复购下滑原因", true), in("period", "统计周期", "如 2026 年 2 月", true),
          in("dims", "分析维度", "如 渠道、门店", false), in("audience", "阅读对象", "如 区域经理", false)}},
        {"live_board", "实时大屏解读", "对实时大屏做一句话解读", "读取实时大屏数据并生成解读", "解读摘要", {},
         RunBehaviour::Fail},
    };
  }
  return {};
}

// Gives seeded and new runs the same shape. Model, latency, cost and verdict are constants, so the
// configured delay does not show up in latency_ms.
Json run_detail(const std::string &run_id, const std::string &agent_id, const std::string &agent_name,
                const std::string &task_id, const std::string &task_name, const std::string &output,
                const std::string &created_at) {
  return Json{{"run_id", run_id},       {"agent_id", agent_id},     {"agent_name", agent_name},
              {"task_id", task_id},     {"task_name", task_name},   {"mode", "llm"},
              {"cached", false},        {"model", "lanxu-fast-2"},  {"latency_ms", 3456},
              {"cost_cny", 0.0132},     {"created_at", created_at}, {"verdict", "ok"},
              {"output", output}};
}

// Runs of this platform instance, by id; seeded with the newest run of the recent-runs list.
struct RunStore {
  // Guards runs and next. delay_ms is atomic instead, so the run handler can read it without
  // taking the lock.
  std::mutex mutex;
  std::map<std::string, Json> runs;
  int next = 1;
  std::atomic<int> delay_ms{0};
};

// Expects inputs to be a JSON object, which the run handler checks beforehand.
std::string run_output(const SampleTemplate &t, const nlohmann::json &inputs) {
  std::string out = "# " + t.name + "\n\n";
  if (inputs.empty()) out += "未填写输入，按模板默认口径生成。\n";
  // Walks the template's inputs, not the submitted ones, so lines follow the template's order and
  // unknown keys are ignored. Sending {"region": "X", "week": "W"} to "sales_weekly" lists the
  // week first.
  for (const SampleInput &i : t.inputs) {
    auto it = inputs.find(i.key);
    // Values that are not strings are skipped, since get<std::string> would throw on them.
    if (it != inputs.end() && it->is_string()) out += "- " + i.label + "：" + it->get<std::string>() + "\n";
  }
  // Ends in CR LF while the lines before it end in LF, so each generated output has mixed line
  // endings.
  out += "\n" + t.desc + "。\n结论：已按企业知识库口径完成，引用 2 篇内部文档。\r\n";
  return out;
}

} // namespace

// "agt-hr" has no own set, so its first template is named "招聘专员日报"; "agt-sales" gets its three own
// templates and the agent name is not used.
std::vector<SampleTemplate> templates_of(const std::string &agent_id, const std::string &agent_name) {
  std::vector<SampleTemplate> own = own_templates(agent_id);
  if (!own.empty()) return own;
  return {
      {"daily_digest", agent_name + "日报", "当日工作一页纸", "汇总当日处理事项与待办", "Markdown 日报",
       {in("date", "日期", "如 2026-03-07", true)}},
      {"faq_answer", "常见问题答复", "标准答复一键生成", "按知识库生成标准答复", "答复文本",
       {in("question", "问题描述", "用户原话即可", true), in("tone", "语气", "如 正式 / 亲切", false)}},
  };
}

// Leaves the behaviour out, so a client learns only by running a template that it answers with a
// hint or a failure.
Json template_json(const SampleTemplate &t) {
  Json inputs = Json::array();
  for (const SampleInput &i : t.inputs) {
    inputs.push_back(
        Json{{"key", i.key}, {"label", i.label}, {"placeholder", i.placeholder}, {"required", i.required}});
  }
  return Json{{"id", t.id},     {"name", t.name},     {"tagline", t.tagline},
              {"desc", t.desc}, {"format", t.format}, {"inputs", std::move(inputs)}};
}

void register_tasks_routes(SamplePlatform &p) {
  // Each registration creates its own store, so two platform instances do not see each other's
  // runs. The handlers' copies of the pointer keep it alive after this function returns.
  auto store = std::make_shared<RunStore>();
  // atoi gives 0 for text that is not a number, which means no delay.
  if (const char *env = std::getenv("VESTRIA_SAMPLE_RUN_DELAY_MS")) store->delay_ms = std::atoi(env);
  // Written without the lock because no handler that could reach this store is registered yet.
  store->runs["run-20260307-0941"] =
      run_detail("run-20260307-0941", "agt-sales", "销售助理", "sales_weekly", "销售周报",
                 "# 销售周报（2026-03-02 至 03-08）\n\n新增线索 42 条，成交 9 单，回款 ¥386,400。\n\n\n"
                 "下周重点：跟进华东一区 3 家年框客户。\n",
                 "2026-03-07T09:41:05Z");

  p.route(
      "POST", "/__control/run-delay",
      [store](const httplib::Request &req, httplib::Response &res) {
        auto body = SamplePlatform::json_object_body(req);
        // The tests are ordered so that the body is dereferenced only when present and the key
        // read only when it exists. A string "5000" or a fraction such as 1.5 is refused.
        if (!body || !body->contains("delay_ms") || !(*body)["delay_ms"].is_number_integer()) {
          SamplePlatform::reply_error(res, 400, "BAD_DELAY", "需要 {\"delay_ms\": 整数}");
          return;
        }
        // Applies to runs that read the delay afterwards; a run already sleeping keeps its old
        // delay. Zero or a negative number turns the delay off.
        store->delay_ms = (*body)["delay_ms"].get<int>();
        SamplePlatform::reply(res, 200, Json{{"ok", true}});
      },
      SamplePlatform::Access::Public);

  p.route("POST", "/api/ent/agents/(.+)/tasks/(.+)/run", [store](const httplib::Request &req, httplib::Response &res) {
    const std::string agent_id = req.matches[1];
    const std::string task_id = req.matches[2];
    // The delay is read once, so the test and the sleep use the same value. Sleeping happens
    // before any lock is taken, which keeps the other routes responsive, and before validation, so
    // error answers are delayed too.
    if (const int delay = store->delay_ms; delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    const std::string agent_name = sample_agent_name(agent_id);
    if (agent_name.empty()) {
      SamplePlatform::reply_error(res, 404, "AGENT_NOT_FOUND", "没有这个岗位：" + agent_id);
      return;
    }
    const SampleTemplate *tpl = nullptr;
    // tpl points into this vector, so it must be a named local that lives until the handler ends.
    const std::vector<SampleTemplate> templates = templates_of(agent_id, agent_name);
    for (const SampleTemplate &t : templates) {
      if (t.id == task_id) tpl = &t;
    }
    if (tpl == nullptr) {
      SamplePlatform::reply_error(res, 404, "TASK_NOT_FOUND", "没有这个任务模板：" + task_id);
      return;
    }
    auto body = SamplePlatform::json_object_body(req);
    // An empty inputs object passes here and is judged by the required inputs below; a missing or
    // non-object one is a 400.
    if (!body || !body->contains("inputs") || !(*body)["inputs"].is_object()) {
      SamplePlatform::reply_error(res, 400, "BAD_BODY", "需要 {\"inputs\": {…}}");
      return;
    }
    const nlohmann::json inputs = (*body)["inputs"];
    // A hint is a 200 answer with ok false, while the Fail behaviour below is a 500. Both are
    // decided before the inputs are checked.
    if (tpl->behaviour == RunBehaviour::Hint) {
      SamplePlatform::reply(res, 200, Json{{"ok", false}, {"hint", "模板已下线，请改用「合同条款抽取」"}});
      return;
    }
    if (tpl->behaviour == RunBehaviour::Fail) {
      SamplePlatform::reply_error(res, 500, "UPSTREAM_FAILED", "实时数据源暂不可用");
      return;
    }
    for (const SampleInput &i : tpl->inputs) {
      // Only the presence of the key counts, so an empty string passes. The first missing input
      // ends the request: "sales_weekly" with {} answers with a hint naming "统计周期".
      if (i.required && !inputs.contains(i.key)) {
        SamplePlatform::reply(res, 200, Json{{"ok", false}, {"hint", "请填写必填项：" + i.label}});
        return;
      }
    }
    std::string run_id;
    Json run;
    {
      // One lock covers both taking the number and storing the run, so parallel requests get
      // distinct ids: "run-desk-1", "run-desk-2" and so on. The reply uses the local copy after
      // the lock is released.
      std::lock_guard<std::mutex> lock(store->mutex);
      run_id = "run-desk-" + std::to_string(store->next++);
      run = run_detail(run_id, agent_id, agent_name, task_id, tpl->name, run_output(*tpl, inputs),
                       "2026-03-07T10:00:00Z");
      store->runs[run_id] = run;
    }
    SamplePlatform::reply(res, 200, Json{{"ok", true}, {"run", run}});
  });

  // Registered before the detail route, whose pattern would also take ".../artifacts".
  p.route("GET", "/api/ent/task-runs/(.+)/artifacts", [store](const httplib::Request &req, httplib::Response &res) {
    const std::string run_id = req.matches[1];
    // Stays null when the id is not found, which is what the test after the locked block relies
    // on. Copying the run lets the listing be built without the lock.
    Json run;
    {
      std::lock_guard<std::mutex> lock(store->mutex);
      auto it = store->runs.find(run_id);
      if (it != store->runs.end()) run = it->second;
    }
    if (run.is_null()) {
      SamplePlatform::reply_error(res, 404, "RUN_NOT_FOUND");
      return;
    }
    const std::string name = run["task_name"].get<std::string>();
    // The entries differ in form: the second download_url has no leading slash, and the third has
    // an empty format and a name without an extension. Clients of this list have to handle each
    // form.
    Json artifacts = Json::array({
        Json{{"format", "md"}, {"name", name + ".md"}, {"download_url", "/api/ent/task-runs/" + run_id + "/files/md"}},
        Json{{"format", "json"}, {"name", name + ".json"}, {"download_url", "api/ent/task-runs/" + run_id + "/files/json"}},
        Json{{"format", ""}, {"name", "草稿"}, {"download_url", "/api/ent/task-runs/" + run_id + "/files/draft"}},
    });
    SamplePlatform::reply(res, 200, Json{{"run_id", run_id}, {"artifacts", std::move(artifacts)}});
  });

  // The files those listings name, so that a download has something to fetch.
  p.route("GET", "/api/ent/task-runs/([^/]+)/files/([^/]+)", [store](const httplib::Request &req, httplib::Response &res) {
    std::lock_guard<std::mutex> lock(store->mutex);
    // Only the run must exist. The last path segment is not checked and is just named in the
    // generated text, so md, json and draft all get a body.
    if (store->runs.find(req.matches[1]) == store->runs.end()) {
      SamplePlatform::reply_error(res, 404, "RUN_NOT_FOUND");
      return;
    }
    res.set_content("sample " + req.matches[2].str() + " file of " + req.matches[1].str() + "\n", "application/octet-stream");
  });

  // (.+) also matches slashes, so "run-desk-1/files/md" would fit this pattern too; the file route
  // therefore has to stay registered before it.
  p.route("GET", "/api/ent/task-runs/(.+)", [store](const httplib::Request &req, httplib::Response &res) {
    const std::string run_id = req.matches[1];
    // Held until the reply is built, because the iterator refers to the run inside the shared map.
    std::lock_guard<std::mutex> lock(store->mutex);
    auto it = store->runs.find(run_id);
    if (it == store->runs.end()) {
      SamplePlatform::reply_error(res, 404, "RUN_NOT_FOUND");
      return;
    }
    SamplePlatform::reply(res, 200, Json{{"run", it->second}});
  });
}

} // namespace vestria::sample
