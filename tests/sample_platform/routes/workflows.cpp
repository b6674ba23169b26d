// Workflow runs by id, in several states, one with outputs longer than the page's 80-character cut. The flows,
// the pending tasks and the task runs that the workflows page also reads are served by routes/cockpit.cpp.
#include "tests/sample_platform/sample_platform.h"

#include <string>

namespace vestria::sample {
namespace {

// Looks up a workflow run by id and returns a fixed picture of it: waiting, running, completed or
// failed. The route passes the id from the path to run_of, which compares it with the known ids,
// then applies a general rule, and returns JSON null for an unknown run. The handler turns that
// null into a 404. Nothing is stored, so repeated requests for an id give the same state.
Json step(const char *status, const std::string &output) {
  Json j{{"status", status}};
  // A step without output lacks the key entirely, so a reader must not expect an empty string
  // there.
  if (!output.empty()) j["output"] = output;
  return j;
}

// Appends whole pieces, so multi-byte characters are never split; n counts pieces, not characters
// or bytes.
std::string repeat(const std::string &piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

Json run_of(const std::string &id) {
  // Two ids lead to the same content, and the answer carries whichever one was asked for.
  if (id == "run_seed_wait01" || id == "wfr-88") {
    return Json{{"id", id},
                {"workflow_name", "采购审批流"},
                {"status", "waiting_approval"},
                {"current_step", 2},
                {"context",
                 {{"steps",
                   {{"1_compare", step("done", "三家供应商报价已比对，最低价为华东供应商 A，较预算节省 6%")},
                    {"2_approve", step("waiting_approval", "")},
                    {"3_notify", step("pending", "")}}}}}};
  }
  if (id == "wfr-86") {
    return Json{{"id", id},
                {"workflow_name", "合同会审"},
                {"status", "waiting_approval"},
                {"current_step", 1},
                {"context",
                 {{"steps",
                   {{"1_extract", step("done", "## 关键条款\n付款周期 60 天，违约金 5%")},
                    {"2_sign", step("waiting_approval", "")}}}}}};
  }
  if (id == "wfr-87") {
    return Json{{"id", id},
                {"workflow_name", "质检异常处置"},
                {"status", "completed"},
                {"current_step", 2},
                {"context",
                 {{"steps",
                   {{"1_report", step("done", "## 运营日报已生成")},
                    {"2_confirm", step("done", "质量主管已确认整改")}}}}}};
  }
  if (id == "wfr-85") {
    return Json{{"id", id},
                {"workflow_name", "报销复核"},
                {"status", "failed"},
                {"current_step", 1},
                {"error", "财务系统接口超时，已停止流转"},
                {"context",
                 {{"steps",
                   {{"1_check", step("done", "单据 12 张，金额合计 ¥3,482.50")},
                    {"2_review", step("failed", "")},
                    {"3_archive", step("pending", "")}}}}}};
  }
  // The lengths come from 9 × 11 + 1 = 100, 1 × 90 = 90 and 6 × 13 + 2 = 80 characters. The first
  // two exceed an 80-character cut and the last sits exactly on it, so editing a text means
  // recounting it.
  if (id == "wfr-long") {
    // 100 Chinese characters, 90 four-byte characters and exactly 80 characters.
    return Json{{"id", id},
                {"workflow_name", "门店促销审批"},
                {"status", "running"},
                {"current_step", 1},
                {"context",
                 {{"steps",
                   {{"a_copy", step("done", repeat("促销方案文案第十版", 11) + "完")},
                    {"b_rare", step("done", repeat("𠀀", 90))},
                    {"c_exact", step("running", repeat("区域经理审批", 13) + "中等")}}}}}};
  }
  // Runs that an approval just moved on (ids as the platform issues them) are complete; anything else is unknown.
  const bool plain_id = !id.empty() && id.find_first_not_of(
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-") == std::string::npos;
  // rfind with position 0 tests only the start of the id. "wfr-run-desk-1" is answered as
  // completed, "run_other" falls through to null, and so does an id with a slash or a space. The
  // known "run_seed_wait01" never gets this far. This short answer has no name, steps or context.
  if (plain_id && id.rfind("run_", 0) != 0) return Json{{"id", id}, {"status", "completed"}};
  return nullptr;
}

} // namespace

void register_workflows_routes(SamplePlatform &p) {
  p.route("GET", "/api/ent/workflow/run/(.+)", [](const httplib::Request &req, httplib::Response &res) {
    const std::string id = req.matches[1];
    // A null result means unknown and has to be tested before the run is wrapped, or the client
    // would get a 200 with an empty run.
    Json run = run_of(id);
    if (run.is_null()) {
      SamplePlatform::reply_error(res, 404, "run_not_found", "未找到工作流运行 " + id);
      return;
    }
    SamplePlatform::reply(res, 200, Json{{"run", std::move(run)}});
  });
}

} // namespace vestria::sample
