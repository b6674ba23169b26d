// Every page loader and worker against every way the platform can fail: a table of faults run through each of
// them. Whatever the fault, the window must show the page's failure wording, keep or empty its rows (never show
// rows of its own making), end its busy flags, leave the workspace only for an expired login where the page
// says so, and leave no partial file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ent-app/api/session.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/app_state.h"
#include "ent-app/main/app/prefs.h"
#include "ent-app/main/startup/callbacks.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/pages/agents/agents.h"
#include "ent-app/main/pages/tasks/tasks.h"
#include "ent-app/main/session/session_flow.h"
#include "ent-app/main/shell/update.h"
#include "tests/common/platform_fixture.h"
#include "tests/common/test_support.h"

namespace vestria {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// ---- the faults ----

enum class Kind { Down, Slow, Answer, WrongTyped, WrongTypedInRows, Drop };

struct FaultCase {
  const char *name;
  Kind kind;
  int status = 0;
  std::string body;
  std::string content_type = "application/json; charset=utf-8";
  std::optional<std::size_t> size;
  bool gzip = false;
  // What the failure text must contain; empty for answers a page reads as (empty) data.
  std::string wording;
};

// Every target gets an answer past the bound; the bound itself is the client test's. A smaller one here keeps
// two answers a target from being 64 MiB each.
constexpr std::size_t kBound = 4u * 1024u * 1024u;
// Said as an answer too large, not as the network.
const std::string kTooLong = "应答数据过大：响应正文超过 " + std::to_string(kBound) + " 字节";

struct LowerAnswerBound {
  LowerAnswerBound() { set_answer_bound(kBound); }
  ~LowerAnswerBound() { set_answer_bound(kMaxAnswerBytes); }
};

const std::vector<FaultCase> &fault_cases() {
  static const std::vector<FaultCase> cases = {
      {"platform_down", Kind::Down, 0, {}, {}, {}, false, "网络不可用：无法连接到服务器"},
      {"slower_than_timeout", Kind::Slow, 0, {}, {}, {}, false, "网络不可用：连接超时"},
      {"401", Kind::Answer, 401, R"({"error":"TOKEN_EXPIRED"})", {}, {}, false, "登录已过期，请重新登录"},
      {"403", Kind::Answer, 403, R"({"error":"FORBIDDEN"})", {}, {}, false, "无权限访问该资源（企业角色限制）"},
      {"404", Kind::Answer, 404, R"({"error":"NOT_FOUND"})", {}, {}, false, "接口未上线（404）"},
      {"409", Kind::Answer, 409, R"({"error":"CONFLICT","hint":"状态已变更"})", {}, {}, false, "操作冲突：状态已变更"},
      {"429", Kind::Answer, 429, R"({"error":"RATE_LIMITED"})", {}, {}, false, "请求太频繁，请稍后再试"},
      {"500", Kind::Answer, 500, R"({"error":"boom"})", {}, {}, false, "平台返回错误（HTTP 500）：boom"},
      {"502_html", Kind::Answer, 502, "<html><body><h1>502 Bad Gateway</h1></body></html>", "text/html", {}, false,
       "平台服务暂不可用（HTTP 502）"},
      {"empty_2xx", Kind::Answer, 200, "", {}, {}, false, "企业端的应答无法读取（不是有效的 JSON 数据）"},
      {"non_json_2xx", Kind::Answer, 200, "<html>ok</html>", "text/html", {}, false, "企业端的应答无法读取（不是有效的 JSON 数据）"},
      {"top_level_array", Kind::Answer, 200, R"([{"id":"x","name":"虚构","run_id":"run-x"}])", {}, {}, false, {}},
      // A list none of whose elements is a record says so: it is no empty list.
      {"wrong_typed_members", Kind::WrongTyped, 200, {}, {}, {}, false, "企业端应答里的"},
      {"wrong_typed_in_rows", Kind::WrongTypedInRows, 200, {}, {}, {}, false, {}},
      {"body_past_bound", Kind::Answer, 200, {}, {}, kBound + 1, false, kTooLong},
      {"dropped_mid_body", Kind::Drop, 200, "{\"pad\":\"" + std::string(64 * 1024, 'x') + "\"}", {}, {}, false,
       "网络不可用：读取响应失败："},
      {"gzip_bomb", Kind::Answer, 200, {}, {}, kBound + kBound / 4, true, kTooLong},
  };
  return cases;
}

// Every member of an object answer with a value of another type, nested objects included; every array keeps
// its place but holds only elements that are no objects, so each element a page reads has the wrong shape.
// Other answers unchanged.
json wrong_typed(const json &answer) {
  if (!answer.is_object()) return answer;
  json out = json::object();
  for (const auto &[key, value] : answer.items()) {
    if (value.is_string()) out[key] = 7;
    else if (value.is_array()) out[key] = json::array({7, "x", nullptr, json::array({"x"})});
    else if (value.is_object()) out[key] = wrong_typed(value);
    else out[key] = "x";
  }
  return out;
}

// Every element of every array keeps its place and, when an object, its members with values of another type:
// a text where a number is, an object where a text is, a text where a truth value is. Objects outside arrays
// get the same. Other answers unchanged.
json wrong_typed_in_rows(const json &answer) {
  if (answer.is_array()) {
    json out = json::array();
    for (const json &e : answer) out.push_back(e.is_object() || e.is_array() ? wrong_typed_in_rows(e) : e);
    return out;
  }
  if (!answer.is_object()) return answer;
  json out = json::object();
  for (const auto &[key, value] : answer.items()) {
    if (value.is_string()) out[key] = json{{"text", value}};
    else if (value.is_number()) out[key] = value.dump();
    else if (value.is_boolean()) out[key] = "x";
    else if (value.is_array() || value.is_object()) out[key] = wrong_typed_in_rows(value);
    else out[key] = value;
  }
  return out;
}

// The texts of a row map that a page shows; an object shown as its JSON text is invented.
bool shows_json_text(const QVariantList &rows) {
  for (const QVariant &row : rows) {
    for (const QVariant &v : row.toMap()) {
      if (v.typeId() == QMetaType::QString && v.toString().contains('{')) return true;
    }
  }
  return false;
}

// The text a page shows while its load waits or runs.
bool loading_text(const QString &text) { return text.startsWith("正在读取"); }

// The client's time-out in the slow case; the platform answers it well after that.
constexpr std::chrono::milliseconds kShortTimeout{1000};
constexpr int kSlowAnswerMs = 3000;
// Time-out of the workers that take their own (session check, update check): short only in the slow case.
std::chrono::milliseconds worker_timeout{15'000};

// ---- the loaders and workers ----

struct Route {
  std::string method, path;  // path without query
};

struct Target {
  const char *name;
  // Faulted first; the others take the data faults too, so that no real row can hide an invented one.
  std::vector<Route> routes;
  std::function<void(App &)> start;
  std::function<QString(const App &)> text;
  // The failure wording is shown after this prefix.
  std::string prefix;
  // The platform rows of the page (null: none); primed with one marker row before the start.
  std::function<QVariantList(const App &)> rows;
  std::function<void(App &, const QVariantList &)> prime;
  std::function<bool(const App &)> busy = [](const App &a) { return a.page_loading(); };
  // Figures the page shows beside its rows; for an answer that holds no data each must read "—".
  std::function<QStringList(const App &)> figures = nullptr;
  // Rows beside the page's own list (the cockpit's duty roster): none may come of an answer without data.
  std::function<QVariantList(const App &)> side_rows = nullptr;
  // For wrong-typed members inside rows: the figures of the rows (costs, counts) that must read "—".
  std::function<QStringList(const App &)> row_figures = nullptr;
  bool ends_session = false;  // 401 returns to the login screen
  int screen = 1;             // where the user is when it starts
  // Set up what the start needs (a chosen agent, a current run); may name routes known only then.
  std::function<void(App &, Target &)> prepare = nullptr;
  // Answers of POST routes for the wrong-typed case (GET routes flip their own answer).
  std::string wrong_typed_post = {};
  // Case name -> expected text fragment where the page words a case its own way (empty: none required).
  std::map<std::string, std::string> wording = {};
  // Rows the page shows for an answer that holds no data (headings of its own, not rows of the answer).
  qsizetype no_data_rows = 0;
  // Case name -> rows in place of no_data_rows, where a data case keeps rows that name parts of the answer.
  std::map<std::string, qsizetype> data_rows{};
  bool synchronous = false;  // start() runs the worker body itself
  bool writes_file = false;
};

std::ostream &operator<<(std::ostream &os, const Target &t) { return os << t.name; }

QVariantList marker_rows() { return {QVariantMap{{"marker", "earlier row"}}}; }

fs::path downloads_dir() { return fs::path(qgetenv("HOME").toStdString()) / "Downloads"; }

std::string state_base() {
  auto state = app_state_lock();
  return state->client ? base_url(*state->client) : std::string();
}

// The ids the run form works on once the first agent and its first template are chosen.
void open_run_form(App &app) {
  app.refresh_current_page(PageId::Agents);
  ASSERT_TRUE(test::wait_until([&] { return !app.agents().isEmpty(); }));
  app.select_agent(0);
  ASSERT_TRUE(test::wait_until([&] { return app.agents_subpage() == 1; }));
  app.select_task_template(0);
  ASSERT_EQ(app.agents_subpage(), 2);
}

#define ROWS(prop) \
  [](const App &a) { return a.prop(); }, [](App &a, const QVariantList &r) { a.set_##prop(r); }

std::vector<Target> targets() {
  const auto page = [](int index) { return [index](App &a) { a.refresh_current_page(index); }; };
  std::vector<Target> t;
  t.push_back({"cockpit",
               {{"GET", "/api/ent/roi"}, {"GET", "/api/ent/agents"}, {"GET", "/api/ent/task-runs"},
                {"GET", "/api/ent/workflows"}, {"GET", "/api/ent/decisions"},
                {"GET", "/api/ent/workflow/tasks/pending"}},
               page(0), [](const App &a) { return a.cockpit_source(); }, "接口不可用：", ROWS(recent_runs)});
  t.back().ends_session = true;
  t.back().figures = [](const App &a) {
    return QStringList{a.kpi_hours(), a.kpi_cost(), a.kpi_output(), a.kpi_pending()};
  };
  t.back().side_rows = [](const App &a) { return a.duty_agents(); };
  // An answer without its own list or object is a failure on every page, not an empty page.
  t.back().wording = {{"top_level_array", "接口不可用：企业端应答里没有经营数据（roi）"}};
  t.back().row_figures = [](const App &a) {
    QStringList costs;
    for (const QVariant &row : a.recent_runs()) {
      const QString cost = row.toMap().value("cost").toString();
      if (cost != "待拍板") costs.append(cost);
    }
    return costs;
  };
  // The list's own text: its failure, or its loading text until the load has ended.
  const auto agents_list_text = [](const App &a) {
    return a.agents_list_error().isEmpty() ? a.agents_status() : a.agents_list_error();
  };
  t.push_back({"agents", {{"GET", "/api/ent/agents"}}, page(1), agents_list_text, "接口不可用：", ROWS(agents)});
  t.back().ends_session = true;
  // An answer without the list is no empty catalogue.
  t.back().wording = {{"top_level_array", "接口不可用：企业端应答里没有岗位列表（agents）"}};
  t.push_back({"templates", {}, [](App &a) { a.select_agent(0); }, [](const App &a) { return a.agents_list_error(); },
               "接口不可用：", ROWS(task_templates)});
  t.back().prepare = [](App &app, Target &self) {
    app.refresh_current_page(PageId::Agents);
    ASSERT_TRUE(test::wait_until([&] { return !app.agents().isEmpty(); }));
    self.routes = {{"GET", agent_tasks_path(app_state_lock()->cached_agents.at(0).id)}};
  };
  t.back().wording = {{"top_level_array", "接口不可用：企业端应答里没有任务模板列表（tasks）"}};
  t.push_back({"latest_run", {{"GET", "/api/ent/task-runs"}}, [](App &a) { start_load_latest_run(a); },
               [](const App &a) { return a.result_status(); }, "读取最近结果失败：", ROWS(result_lines)});
  t.back().wording = {{"top_level_array", "读取最近结果失败：企业端应答里没有任务执行列表（runs）"},
                      {"wrong_typed_members", "读取最近结果失败：企业端应答里的任务执行列表无法读取（runs）"}};
  t.push_back({"workflows",
               {{"GET", "/api/ent/workflows"}, {"GET", "/api/ent/workflow/tasks/pending"},
                {"GET", "/api/ent/task-runs"}},
               page(2), [](const App &a) { return a.workflow_status(); }, "接口不可用：", ROWS(workflow_rows)});
  t.back().wording = {{"top_level_array", "接口不可用：企业端应答里没有工作流列表（workflows）"}};
  t.push_back({"pending_approvals", {{"GET", "/api/ent/workflow/tasks/pending"}, {"GET", "/api/ent/task-runs"}},
               page(2), [](const App &a) { return a.workflow_status(); }, "待审批接口不可用：",
               ROWS(pending_approvals)});
  // Without the platform the flows fail first, and that is what the page shows.
  t.back().wording = {{"platform_down", "接口不可用：网络不可用：无法连接到服务器"},
                      {"top_level_array", "待审批接口不可用：企业端应答里没有待审批列表（pending）"}};
  t.push_back({"run_query", {{"GET", "/api/ent/workflow/run/run_seed_wait01"}},
               [](App &a) { a.query_run("run_seed_wait01"); }, [](const App &a) { return a.run_query_status(); },
               "查询失败：", ROWS(run_query_lines)});
  // A 404 that carries the platform's message shows that message.
  t.back().wording = {{"404", "查询失败：NOT_FOUND"}, {"top_level_array", "查询失败：企业端应答里没有运行记录（run）"}};
  t.back().no_data_rows = 2;  // the workflow and status lines, with empty texts
  // Plus one line per step of the run: the step names are the keys of the answer's step map.
  t.back().data_rows = {{"wrong_typed_members", 5}};
  t.push_back({"knowledge", {{"GET", "/api/ent/kb/list"}}, page(3), [](const App &a) { return a.kb_status(); },
               "接口不可用：", ROWS(kb_docs)});
  t.back().wording = {{"top_level_array", "接口不可用：企业端应答里没有文档列表（docs）"}};
  t.push_back({"knowledge_search", {{"POST", "/api/ent/kb/search"}}, [](App &a) { a.search_kb("合同"); },
               [](const App &a) { return a.kb_status(); }, "检索失败：", ROWS(kb_hits)});
  t.back().wrong_typed_post = R"({"results":"x","query":7,"total":"x"})";
  // Without the platform the list fails first, and the list failure is what the page shows.
  t.back().wording = {{"platform_down", "接口不可用：网络不可用：无法连接到服务器"},
                      {"top_level_array", "检索失败：企业端应答里没有检索结果列表（results）"},
                      {"wrong_typed_members", "检索失败：企业端应答里没有检索结果列表（results）"}};
  t.push_back({"knowledge_health", {{"GET", "/api/ent/kb/health/scans"}}, page(4),
               [](const App &a) { return a.kb_health_status(); }, "接口不可用：", ROWS(kb_health_scans)});
  t.back().wording = {{"top_level_array", "接口不可用：企业端应答里没有体检记录列表（scans）"}};
  t.push_back({"performance", {{"GET", "/api/ent/agents/performance"}, {"GET", "/api/ent/agents/ranking"}}, page(5),
               [](const App &a) { return a.perf_status(); }, "接口不可用：", ROWS(perf_ranking)});
  t.back().wording = {{"top_level_array", "接口不可用：企业端应答里没有绩效汇总（totals）"}};
  t.back().row_figures = [](const App &a) {
    QStringList out{a.perf_tasks(), a.perf_task_runs(), a.perf_saved_hours(), a.perf_llm_cost(),
                    a.perf_avg_latency(), a.perf_useful_rate()};
    for (const QVariant &row : a.perf_ranking()) {
      const QVariantMap m = row.toMap();
      out << m.value("tasks").toString() << m.value("latency").toString() << m.value("useful_rate").toString();
    }
    return out;
  };
  t.push_back({"decisions", {{"GET", "/api/ent/decisions"}, {"GET", "/api/ent/decisions/pending-approvals"}},
               page(6), [](const App &a) { return a.decisions_status(); }, "接口不可用：", ROWS(decision_entries)});
  t.back().wording = {{"top_level_array", "接口不可用：企业端应答里没有决策记录列表（decisions）"}};
  t.back().row_figures = [](const App &a) {
    return QStringList{a.decisions_total(), a.decisions_pending(), a.decisions_reviewed(), a.decisions_overdue()};
  };
  t.push_back({"solutions", {{"GET", "/api/ent/solutions/"}, {"GET", "/api/ent/solutions/categories"}}, page(7),
               [](const App &a) { return a.solutions_status(); }, "接口不可用：", ROWS(solution_entries)});
  t.back().wording = {{"top_level_array", "接口不可用：企业端应答里没有行业方案列表（industries）"}};
  t.push_back({"members", {{"GET", "/api/ent/members"}, {"GET", "/api/ent/org/overview"}}, page(8),
               [](const App &a) { return a.members_status(); }, "接口不可用：", ROWS(member_entries)});
  t.back().wording = {{"top_level_array", "接口不可用：企业端应答里没有成员列表（members）"}};
  t.push_back({"settings_health", {{"GET", "/api/ent/health"}}, page(9),
               [](const App &a) { return a.service_text(); }, "接口不可用：", nullptr, nullptr});
  t.back().wording = {{"top_level_array", "接口不可用：企业端应答里没有服务、模型用量与合规信息（service、llm、compliance）"}};

  // ---- workers ----
  t.push_back({"login", {{"POST", "/api/ent/auth/login"}}, [](App &a) { a.login_with_email("LX-FAULT-01"); },
               [](const App &a) { return a.login_message(); }, "", nullptr, nullptr,
               [](const App &a) { return a.login_busy(); }});
  t.back().screen = 0;
  t.back().wrong_typed_post = R"({"token":7,"tenant":"x","role":[]})";
  // An answer without a usable token is a refused code.
  t.back().wording = {{"401", "企业访问码不正确"},
                      {"top_level_array", "企业访问码不正确"},
                      {"wrong_typed_members", "企业访问码不正确"}};
  t.push_back({"session_check", {{"GET", "/api/ent/auth/me"}},
               [](App &a) {
                 const WeakWindow weak(a);
                 start_worker([weak, timeout = worker_timeout] { check_session(weak, timeout); });
               },
               [](const App &a) { return a.login_message(); }, "本地登录已失效：", nullptr, nullptr});
  t.back().screen = 0;
  t.back().ends_session = true;
  // A 2xx that is no member record confirms nothing.
  t.back().wording = {{"top_level_array", "本地登录已失效：企业端的应答格式不对（不是 JSON 对象）"}};
  t.push_back({"run", {}, [](App &a) { a.run_task_clicked({}, {}, {}, {}, {}); },
               [](const App &a) { return a.run_status(); }, "执行失败：", ROWS(result_lines),
               [](const App &a) { return a.task_running(); }});
  t.back().prepare = [](App &app, Target &self) {
    open_run_form(app);
    auto state = app_state_lock();
    self.routes = {{"POST", task_run_path(state->cached_agents.at(state->selected_agent).id,
                                          state->cached_templates.at(state->selected_template).id)}};
  };
  t.back().wrong_typed_post = R"({"run":"done","hint":7})";
  t.back().wording = {{"top_level_array", "执行失败：企业端未返回任务结果"},
                      {"wrong_typed_members", "执行失败：企业端未返回任务结果"}};
  t.push_back({"retry", {{"POST", "/api/ent/agents/agt-legal/tasks/contract_review/run"}},
               [](App &a) { a.retry_task_run_clicked("agt-legal", "contract_review", "run-20260307-0926"); },
               [](const App &a) { return a.cockpit_notice(); }, "重试失败：", nullptr, nullptr});
  t.back().wrong_typed_post = R"({"run":"x","hint":7})";
  t.push_back({"approve", {{"POST", "/api/ent/task-runs/run-1/workflow-approve"}},
               [](App &a) { a.result_action("approve:task-1|run-1|wfr-1"); },
               [](const App &a) { return a.approval_status(); }, "操作失败：", nullptr, nullptr});
  // Under way until its last text: the platform's yes is shown before the flow status is read.
  t.back().busy = [](const App &a) {
    return a.approval_status() == QStringLiteral("正在审批…") || a.approval_status() == QStringLiteral("已通过，刷新中…");
  };
  t.back().wrong_typed_post = R"({"ok":"no","workflow_run_id":7,"workflow_run":"x"})";
  t.back().wording = {{"404", "这条审批找不到对应的任务运行号"},
                      {"top_level_array", "操作失败：企业端的应答格式不对（不是 JSON 对象）"}};
  t.push_back({"artifact_download", {{"GET", "/api/ent/task-runs/run-1/artifacts/report.md"}},
               [](App &a) {
                 const std::string url = state_base() + "/api/ent/task-runs/run-1/artifacts/report.md";
                 {
                   auto state = app_state_lock();
                   state->current_run_id = "run-1";
                   state->current_artifacts = {{"md", "周报.md", url}};
                 }
                 a.export_result_clicked("md");
               },
               [](const App &a) { return a.result_status(); }, "产物下载失败：", nullptr, nullptr});
  t.back().writes_file = true;
  // Any complete 2xx body is the file, whatever it holds.
  for (const char *c : {"empty_2xx", "non_json_2xx", "top_level_array", "wrong_typed_members", "body_past_bound",
                        "gzip_bomb"})
    t.back().wording[c] = "已下载 md 产物：";
  t.back().wording["dropped_mid_body"] = "产物下载失败：下载不完整：收到 ";
  t.push_back({"update_check", {{"GET", "/downloads/ent/latest.json"}},
               [](App &a) {
                 ClientOptions options;
                 options.total_timeout = worker_timeout;
                 check_for_update(WeakWindow(a), "0.8.1", options);
               },
               [](const App &a) { return a.update_banner_text(); }, "", nullptr, nullptr});
  t.back().synchronous = true;
  // A failed check says nothing: the banner only ever offers an update.
  for (const auto &c : fault_cases()) t.back().wording[c.name] = "";
  // Answers whose own part is an object with figures, or none at all: its members of another type read as
  // unknown figures and texts, not as an unreadable list.
  for (Target &target : t) {
    for (const std::string_view name : {"cockpit", "run_query", "performance", "settings_health", "session_check",
                                        "retry", "approve"}) {
      if (target.name == name) target.wording.emplace("wrong_typed_members", "");
    }
  }
  return t;
}

// ---- the matrix ----

class FaultMatrix : public test::PlatformTest, public ::testing::WithParamInterface<Target> {
 protected:
  static void SetUpTestSuite() {
    PlatformTest::SetUpTestSuite();
    httplib::Client control("127.0.0.1", platform_->port());
    auto res = control.Post("/__control/run-delay", R"({"delay_ms":0})", "application/json");
    ASSERT_TRUE(res && res->status == 200);
  }

  // A fresh window with every handler, a fresh platform and a signed-in client.
  App &fresh_window() {
    platform_->reset();
    token_ = platform_->issue_token("member", "");
    test::use_state_client(platform_->base_url(), token_);
    app_state_lock()->clear_tenant_data();
    // The stored session that an expired login must take away.
    const Session stored{token_, "t1", "租户", "enterprise", "member", {}, 1};
    write_session_file(app_config_dir(), stored);
    reset_update_state();
    qputenv("PEXO_UPDATE_URL", QByteArray::fromStdString(platform_->base_url() + "/downloads/ent/latest.json"));
    fs::remove_all(downloads_dir());
    fs::create_directories(downloads_dir());
    App &app = test::fresh_app();
    install_callbacks(app);
    return app;
  }

  json real_answer(const Route &route) const {
    httplib::Client client("127.0.0.1", platform_->port());
    auto res = client.Get(route.path, {{"Authorization", "Bearer " + token_}});
    if (!res) return json();
    return json::parse(res->body, nullptr, false);
  }

  void arm(const FaultCase &c, const Target &target) {
    worker_timeout = std::chrono::milliseconds(15'000);
    switch (c.kind) {
      case Kind::Down: {
        test::use_state_client("http://127.0.0.1:1", token_);
        qputenv("PEXO_UPDATE_URL", "http://127.0.0.1:1/downloads/ent/latest.json");
        return;
      }
      case Kind::Slow: {
        ClientOptions options;
        options.base_url = platform_->base_url();
        options.total_timeout = kShortTimeout;
        worker_timeout = kShortTimeout;
        auto client = build_api_client(options);
        set_token(*client, token_);
        app_state_lock()->client = client;
        sample::Fault f;
        f.method = target.routes.front().method;
        f.path = target.routes.front().path;
        f.delay_ms = kSlowAnswerMs;
        platform_->set_fault(f);
        return;
      }
      default: break;
    }
    // Error answers hit the first route alone; data answers every route of the page.
    const bool data = c.status >= 200 && c.status < 300;
    for (const Route &route : target.routes) {
      sample::Fault f = fault(route.method, route.path, c.status, c.body);
      f.content_type = c.content_type;
      f.size = c.size;
      f.gzip = c.gzip;
      if (c.kind == Kind::Drop) f.drop_after = 1000;
      if (c.kind == Kind::WrongTyped)
        f.body = route.method == "GET" ? wrong_typed(real_answer(route)).dump() : target.wrong_typed_post;
      if (c.kind == Kind::WrongTypedInRows)
        f.body = route.method == "GET" ? wrong_typed_in_rows(real_answer(route)).dump() : target.wrong_typed_post;
      platform_->set_fault(f);
      if (!data) break;
    }
  }

  std::string token_;
};

TEST_P(FaultMatrix, EveryFaultIsShownAndNothingIsInvented) {
  const LowerAnswerBound bound;
  for (const FaultCase &c : fault_cases()) {
    SCOPED_TRACE(std::string("case ") + c.name);
    Target target = GetParam();
    App &app = fresh_window();
    if (target.prepare) {
      target.prepare(app, target);
      if (HasFatalFailure()) return;
    }
    ASSERT_FALSE(target.routes.empty());
    app.set_screen(target.screen);
    if (target.prime) target.prime(app, marker_rows());
    // A file of the artifact's name from an earlier download: a failed one must leave it as it was.
    const std::string earlier = "earlier download\n";
    if (target.writes_file) std::ofstream(downloads_dir() / "周报.md", std::ios::binary) << earlier;
    arm(c, target);

    target.start(app);
    const QString text0 = target.text(app);
    const QVariantList rows0 = target.rows ? target.rows(app) : QVariantList();
    const int screen0 = app.screen();
    if (target.synchronous) {
      test::wait_until([] { return false; }, 100);
    } else {
      const bool settled = test::wait_until(
          [&] {
            if (target.busy(app)) return false;
            return target.text(app) != text0 || app.screen() != screen0 ||
                   (target.rows && target.rows(app) != rows0);
          },
          120000);
      EXPECT_TRUE(settled) << "never finished; text: " << target.text(app).toStdString();
      // Whatever the outcome started (a reload after an approve, the cockpit after a session check) ends too.
      EXPECT_TRUE(test::wait_until([&] { return !app.page_loading() && !target.busy(app); }, 60000));
    }

    const QString text = target.text(app);
    const bool in_rows = c.kind == Kind::WrongTypedInRows;
    // Wrong types inside rows read as wrong types do, unless the page words them its own way.
    auto special = target.wording.find(c.name);
    if (in_rows && special == target.wording.end()) special = target.wording.find("wrong_typed_members");
    const std::string expected =
        special != target.wording.end() ? special->second : (c.wording.empty() ? "" : target.prefix + c.wording);
    // A page that ends its load says so: neither its loading text nor the cockpit's flag stays.
    // (A 401 that ends the session puts the page back to its first state, which may read as loading.)
    // A 401 to a page load or an action ends the session, whichever page or action sent it; the login's own 401
    // is a refused code.
    const bool expired = c.status == 401 && (target.ends_session || (!target.synchronous && std::string_view(target.name) != "login"));
    if (!expired) {
      EXPECT_FALSE(loading_text(text)) << "still loading: " << text.toStdString();
    }
    EXPECT_FALSE(app.page_loading());
    const bool data = expected.empty();  // JSON the page reads as (empty) data
    if (expired) {
      // The session ends right after the outcome is shown, from the worker's next hand-back.
      EXPECT_TRUE(test::wait_until([&] { return app.screen() == ScreenId::Login; }, 60000));
      EXPECT_EQ(app.screen(), ScreenId::Login);
      EXPECT_EQ(app.login_message(), "登录已过期，请重新登录");
      EXPECT_FALSE(read_stored_session(app_config_dir()).session.has_value()) << "the expired session is still stored";
    } else if (!expected.empty()) {
      EXPECT_TRUE(text.contains(QString::fromStdString(expected)))
          << "shown: " << text.toStdString() << "\nexpected: " << expected;
    } else if (target.synchronous) {
      EXPECT_EQ(text, "");
    }
    if (c.status == 401 && !expired) {
      EXPECT_EQ(app.screen(), target.screen);
    }

    if (target.rows) {
      const QVariantList rows = target.rows(app);
      if (in_rows) {
        // Rows may come of the objects; none shows an object as text.
        EXPECT_FALSE(shows_json_text(rows)) << "an object shown as text";
      } else if (data && !target.synchronous) {
        // The load succeeded: the earlier rows went, and nothing of the answer made a row.
        const auto own = target.data_rows.find(c.name);
        EXPECT_EQ(rows.size(), own != target.data_rows.end() ? own->second : target.no_data_rows);
      } else {
        EXPECT_TRUE(rows.isEmpty() || rows == marker_rows()) << rows.size() << " rows appeared";
      }
    }
    if (data && target.figures) {
      for (const QString &figure : target.figures(app)) EXPECT_EQ(figure, "—") << "invented figure";
      if (!in_rows) {
        EXPECT_EQ(app.runs_running().toInt() + app.runs_waiting().toInt() + app.runs_done().toInt() + app.runs_failed().toInt(), 0);
      }
    }
    if (data && target.side_rows) {
      const QVariantList side = target.side_rows(app);
      if (in_rows) {
        // An agent none of whose own fields can be read is no agent: such objects make no roster rows.
        EXPECT_FALSE(shows_json_text(side)) << "an object shown as text";
      } else {
        EXPECT_TRUE(side.isEmpty()) << side.size() << " roster rows of an answer without data";
      }
    }
    if (in_rows && target.row_figures) {
      for (const QString &figure : target.row_figures(app)) EXPECT_EQ(figure, "—") << "invented figure";
    }
    if (target.synchronous) {
      EXPECT_FALSE(app.update_banner_visible());
      EXPECT_FALSE(pending_update().has_value());
    }
    if (target.writes_file) {
      std::vector<std::string> files;
      for (const auto &e : fs::directory_iterator(downloads_dir())) files.push_back(e.path().filename().string());
      if (text.startsWith("已下载")) {
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0], "周报.md");
        std::ifstream in(downloads_dir() / files[0], std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        const std::size_t expected_size = c.size ? *c.size : c.kind == Kind::WrongTyped || in_rows ? bytes.size() : c.body.size();
        EXPECT_EQ(bytes.size(), expected_size);
      } else {
        ASSERT_EQ(files, std::vector<std::string>{"周报.md"}) << "a partial or temporary file was left behind";
        std::ifstream in(downloads_dir() / files[0], std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), earlier);
      }
    }
  }
}

// Lists of 10,000 rows in every answer: the page shows all of them, and no failure.
class BigLists : public FaultMatrix {};

TEST_P(BigLists, AreShownWithoutFailure) {
  Target target = GetParam();
  auto load = [&](std::size_t list_rows) {
    App &app = fresh_window();
    platform_->set_list_rows(list_rows);
    if (target.prepare) target.prepare(app, target);
    app.set_screen(ScreenId::Workspace);
    const QString text0 = target.text(app);
    target.start(app);
    EXPECT_TRUE(test::wait_until([&] { return !target.busy(app) && !target.rows(app).isEmpty(); }, 60000));
    EXPECT_TRUE(test::wait_until([&] { return !app.page_loading(); }, 60000));
    const QString text = target.text(app);
    EXPECT_FALSE(text.contains("失败") || text.contains("不可用")) << list_rows << " rows: " << text.toStdString();
    return target.rows(app).size();
  };
  const qsizetype sample = load(0);
  const qsizetype big = load(10000);
  EXPECT_GT(sample, 0);
  // A list shows every row; a page that shows lines of one record shows the same lines.
  EXPECT_TRUE(big >= 10000 || big == sample) << big << " rows of 10,000 (sample answer: " << sample << ")";
}

INSTANTIATE_TEST_SUITE_P(LoadersAndWorkers, FaultMatrix, ::testing::ValuesIn(targets()),
                         [](const ::testing::TestParamInfo<Target> &info) { return std::string(info.param.name); });

// The page loaders: the targets that fill a list of a workspace page.
std::vector<Target> page_list_targets() {
  std::vector<Target> pages;
  for (const Target &t : targets())
    if (t.rows && t.screen == 1 && !t.routes.empty()) pages.push_back(t);
  return pages;
}

INSTANTIATE_TEST_SUITE_P(PageLoaders, BigLists, ::testing::ValuesIn(page_list_targets()),
                         [](const ::testing::TestParamInfo<Target> &info) { return std::string(info.param.name); });

} // namespace
} // namespace vestria
