// The result actions, the hand-on, the exports and the artifact downloads against the in-process sample platform.
#include <gtest/gtest.h>

#include <QTest>
#include <QVariantMap>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <filesystem>
#include <functional>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/app_state.h"
#include "ent-app/main/app/action.h"
#include "ent-app/main/app/action_hold.h"
#include "ent-app/main/app/ui_thread.h"
#include "ent-app/main/startup/callbacks.h"
#include "ent-app/main/pages/results/actions.h"
#include "ent-app/main/pages/results/export.h"
#include "platform/file_io.h"
#include "tests/common/loader_spy.h"
#include "tests/common/test_support.h"
#include "tests/sample_platform/routes/results.h"
#include "tests/sample_platform/sample_platform.h"
#include "ent-app/main/app/pages.h"

namespace vestria {
namespace {

namespace fs = std::filesystem;

class ResultWorkers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform_ = new sample::SamplePlatform;
    ASSERT_GT(platform_->start(), 0);
    foreign_ = new sample::SamplePlatform;
    ASSERT_GT(foreign_->start(), 0);
  }
  static void TearDownTestSuite() {
    delete platform_;
    delete foreign_;
    platform_ = foreign_ = nullptr;
  }
  void SetUp() override {
    platform_->reset();
    foreign_->reset();
    token_ = platform_->issue_token("member", "");
    test::use_state_client(platform_->base_url(), token_);
    app_ = &test::fresh_app();
    install_callbacks(*app_);
    loads_ = std::make_unique<test::LoaderSpy>();
    set_ids("run-1", "", "", "");
    {
      auto state = app_state_lock();
      state->current_artifacts.clear();
    }
    downloads_ = fs::path(qgetenv("HOME").toStdString()) / "Downloads";
    fs::remove_all(downloads_);
    fs::create_directories(downloads_);
  }
  void TearDown() override { loads_.reset(); }

  static void set_ids(const std::string &run, const std::string &task, const std::string &approval_run,
                      const std::string &flow) {
    auto state = app_state_lock();
    state->current_run_id = run;
    state->pending_task_id = task;
    state->pending_run_id = approval_run;
    state->pending_workflow_run_id = flow;
  }
  static std::string stored_task() { return app_state_lock()->pending_task_id; }

  // Raises the callback and waits until the in-flight text (and an approval's "passed, reloading") has been
  // replaced by the outcome.
  QString act(const QString &action) {
    app_->set_result_status({});
    app_->result_action(action);
    const QString busy = app_->result_status();
    test::wait_until([&] { return app_->result_status() != busy && app_->result_status() != "已通过，刷新中…"; });
    return app_->result_status();
  }
  // Waits out the quiet time after an answer, so the same press may go out again.
  static void quiet() { QTest::qWait(kActionHoldMs + 100); }
  int requests_to(const std::string &method, const std::string &target) const {
    int n = 0;
    for (const auto &r : platform_->requests()) n += r.method == method && r.target == target;
    return n;
  }
  QString export_as(const QString &format) {
    app_->set_result_status({});
    app_->export_result_clicked(format);
    const QString first = app_->result_status();
    if (!first.startsWith("正在下载")) return first;
    test::wait_until([&] { return app_->result_status() != first; }, 60000);
    return app_->result_status();
  }
  static void fault(sample::SamplePlatform &p, const char *method, const std::string &path, int status,
                    const std::string &body, int delay_ms = 0) {
    sample::Fault f;
    f.method = method;
    f.path = path;
    f.status = status;
    if (!body.empty()) f.body = body;
    f.delay_ms = delay_ms;
    p.set_fault(f);
  }
  void artifacts(std::vector<TaskArtifact> list) {
    auto state = app_state_lock();
    state->current_artifacts = std::move(list);
  }
  std::string file_url(const std::string &name) const {
    return platform_->base_url() + "/api/ent/task-runs/run-1/artifacts/" + name;
  }
  static std::string bytes_of(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<fs::path> downloads() const {
    std::vector<fs::path> files;
    for (const auto &e : fs::directory_iterator(downloads_)) files.push_back(e.path().filename());
    return files;
  }

  static sample::SamplePlatform *platform_;
  static sample::SamplePlatform *foreign_;
  std::string token_;
  App *app_ = nullptr;
  std::unique_ptr<test::LoaderSpy> loads_;
  fs::path downloads_;
};
sample::SamplePlatform *ResultWorkers::platform_ = nullptr;
sample::SamplePlatform *ResultWorkers::foreign_ = nullptr;

TEST_F(ResultWorkers, EachActionReachesItsRouteWithTheToken) {
  struct Case {
    const char *action, *target, *status;
  };
  const Case cases[] = {
      {"save_kb", "/api/ent/task-runs/run-1/save-kb", "操作成功（企业端已受理）"},
      {"todo", "/api/ent/task-runs/run-1/todo", "操作成功（企业端已受理）"},
  };
  for (const auto &c : cases) {
    platform_->clear_requests();
    app_->result_action(c.action);
    EXPECT_EQ(app_->result_status(), "正在提交…");
    ASSERT_TRUE(test::wait_until([&] { return app_->result_status() != "正在提交…"; }));
    EXPECT_EQ(app_->result_status(), c.status) << c.action;
    const auto requests = platform_->requests();
    ASSERT_EQ(requests.size(), 1u) << c.action;
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, c.target);
    EXPECT_EQ(requests[0].body, "{}");
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer " + token_);
  }
  EXPECT_FALSE(app_->result_awaiting_approval());
  EXPECT_EQ(loads_->count(2), 0);
  EXPECT_TRUE(app_->approval_status().isEmpty());
}

TEST_F(ResultWorkers, StartThenApproveTheWaitingTask) {
  EXPECT_EQ(act("start_wf"), "已发起工作流：1 个任务待审批，可点「审批通过」");
  EXPECT_TRUE(app_->result_awaiting_approval());
  EXPECT_EQ(stored_task(), "wft-run-1-1");

  platform_->clear_requests();
  app_->result_action("approve");
  // Neutral until the platform has answered.
  EXPECT_EQ(app_->result_status(), "正在审批…");
  EXPECT_EQ(app_->approval_status(), "正在审批…");
  EXPECT_FALSE(app_->approval_passed());
  EXPECT_FALSE(app_->approval_failed());
  ASSERT_TRUE(test::wait_until([&] { return app_->result_status().startsWith("已通过："); }));
  EXPECT_TRUE(app_->approval_passed());
  EXPECT_FALSE(app_->approval_failed());
  EXPECT_EQ(app_->result_status(), "已通过：流程状态 completed");
  EXPECT_EQ(app_->approval_status(), "已通过：流程状态 completed");
  EXPECT_FALSE(app_->result_awaiting_approval());
  EXPECT_EQ(loads_->count(2), 1);
  const auto requests = platform_->requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, "/api/ent/task-runs/run-1/workflow-approve");
  EXPECT_EQ(requests[0].body, R"({"comment":"桌面端审批通过（0.7.3）","task_id":"wft-run-1-1"})");
  EXPECT_EQ(requests[1].method, "GET");
  EXPECT_EQ(requests[1].target, "/api/ent/workflow/run/wfr-run-1");
  EXPECT_EQ(requests[1].header("Authorization"), "Bearer " + token_);
}

TEST_F(ResultWorkers, ApprovalRowKeysSteerTheRequest) {
  // A row's key approves that row's run, whatever the current run is.
  EXPECT_EQ(act("approve:t1|r1|w1"), "已通过：流程状态 completed");
  auto requests = platform_->requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, "/api/ent/task-runs/r1/workflow-approve");
  EXPECT_EQ(requests[0].body, R"({"comment":"桌面端审批通过（0.7.3）","task_id":"t1"})");
  EXPECT_EQ(requests[1].target, "/api/ent/workflow/run/wfr-r1");
  EXPECT_EQ(app_->approval_status(), "已通过：流程状态 completed");

  // Without a workflow run id in the answer the stored ones are the fallback.
  platform_->clear_requests();
  fault(*platform_, "POST", "/api/ent/task-runs/r2/workflow-approve", 200, R"({"ok":true})");
  EXPECT_EQ(act("approve:t2|r2|w2"), "已通过：流程状态 completed");
  requests = platform_->requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].target, "/api/ent/workflow/run/w2");

  // Keys that do not split into exactly three ids approve nothing and keep the stored ids.
  for (const char *key : {"approve:t3|r3|w3|r1", "approve:t3", "approve:"}) {
    platform_->clear_requests();
    app_->result_action(key);
    EXPECT_EQ(app_->result_status(), "操作失败：审批标识不完整，请刷新「待我审批」后再试") << key;
    EXPECT_EQ(app_->approval_status(), app_->result_status());
    EXPECT_TRUE(platform_->requests().empty()) << key;
    EXPECT_EQ(stored_task(), "t2");
  }

  // Ids are sent as one path segment.
  platform_->clear_requests();
  act("approve:t4|..|w4");
  requests = platform_->requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[0].target, "/api/ent/task-runs/%2E%2E/workflow-approve");
}

TEST_F(ResultWorkers, StartingAWorkflowForgetsAnEarlierRowsRun) {
  act("approve:t1|r-other|w-other");
  EXPECT_EQ(act("start_wf"), "已发起工作流：1 个任务待审批，可点「审批通过」");
  platform_->clear_requests();
  act("approve");
  const auto requests = platform_->requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[0].target, "/api/ent/task-runs/run-1/workflow-approve");
  EXPECT_EQ(requests[0].body, R"({"comment":"桌面端审批通过（0.7.3）","task_id":"wft-run-1-1"})");
}

TEST_F(ResultWorkers, RefusalsWithoutRequests) {
  set_ids("", "", "", "");
  for (const char *a : {"save_kb", "todo", "start_wf", "approve"}) {
    app_->result_action(a);
    EXPECT_EQ(app_->result_status(), "请先执行一个岗位任务") << a;
  }
  set_ids("run-1", "", "", "");
  app_->result_action("approve");
  EXPECT_EQ(app_->result_status(), "当前没有待审批工作流任务（先发起工作流审批）");
  app_->result_action("Approve:t|r|w");
  EXPECT_EQ(app_->result_status(), "未知操作：Approve:t|r|w");
  EXPECT_TRUE(app_->approval_status().isEmpty());
  set_ids("", "", "", "");
  app_->hand_on_result();
  EXPECT_EQ(app_->result_status(), "请先执行一个岗位任务，再转交下一位");
  EXPECT_TRUE(platform_->requests().empty());
}

// (A 401 ends the session: tests/session covers it for the actions.)
TEST_F(ResultWorkers, FailuresAndRefusedAnswers) {
  struct Case {
    const char *action, *path;
    int status;
    const char *body;
    const char *text;
  };
  const Case cases[] = {
      {"save_kb", "/api/ent/task-runs/run-1/save-kb", 404, R"({"error":"nope"})", "操作失败：接口未上线（404）"},
      {"todo", "/api/ent/task-runs/run-1/todo", 200, R"({"ok":false})", "操作未成功：企业端返回 ok=false"},
      {"todo", "/api/ent/task-runs/run-1/todo", 200, R"({"ok":false,"hint":""})", "操作未成功："},
      {"save_kb", "/api/ent/task-runs/run-1/save-kb", 200, R"({"ok":false,"hint":"知识库已满"})", "操作未成功：知识库已满"},
      {"save_kb", "/api/ent/task-runs/run-1/save-kb", 200, "not json", "操作失败：企业端的应答无法读取（不是有效的 JSON 数据）"},
  };
  for (const auto &c : cases) {
    platform_->reset();
    fault(*platform_, "POST", c.path, c.status, c.body);
    EXPECT_EQ(act(c.action), c.text) << c.body;
  }
  EXPECT_TRUE(app_->approval_status().isEmpty());

  // A refused start that still lists a waiting task: that task is the one to approve.
  platform_->reset();
  fault(*platform_, "POST", "/api/ent/task-runs/run-1/start-workflow", 200,
        R"({"ok":false,"hint":"流程未配置","workflow_run":{"tasks":[{"task_id":"x","status":"pending"}]}})");
  EXPECT_EQ(act("start_wf"), "操作未成功：流程未配置");
  EXPECT_TRUE(app_->result_awaiting_approval());
  EXPECT_EQ(stored_task(), "x");

  // An approve: 404 has its own text, ok:false is not a pass; neither reloads the workflows page.
  set_ids("run-1", "t1", "", "");
  app_->set_result_awaiting_approval(true);
  platform_->reset();
  fault(*platform_, "POST", "/api/ent/task-runs/run-1/workflow-approve", 404, R"({"error":"gone"})");
  const std::string missing =
      "操作失败：这条审批找不到对应的任务运行号（可能是在企业端网页发起的）。请到企业端审批，或在桌面端重新发起该流程后再审批。";
  EXPECT_EQ(act("approve").toStdString(), missing);
  EXPECT_EQ(app_->approval_status().toStdString(), missing);
  EXPECT_TRUE(app_->approval_failed());
  EXPECT_FALSE(app_->approval_passed());
  quiet();
  platform_->reset();
  fault(*platform_, "POST", "/api/ent/task-runs/run-1/workflow-approve", 200, R"({"ok":false,"hint":"已被他人处理"})");
  EXPECT_EQ(act("approve"), "操作未成功：已被他人处理");
  EXPECT_EQ(app_->approval_status(), "操作未成功：已被他人处理");
  EXPECT_TRUE(app_->approval_failed());
  EXPECT_TRUE(app_->result_awaiting_approval());
  EXPECT_EQ(loads_->count(2), 0);
  quiet();

  // A failed status query after an approval is silent.
  platform_->reset();
  fault(*platform_, "GET", "/api/ent/workflow/run/wfr-run-1", 500, R"({"error":"x"})");
  EXPECT_EQ(act("approve"), "已通过，正在刷新流程状态…");
  EXPECT_EQ(loads_->count(2), 1);
}

// A notice belongs to the action that wrote it: whatever action ends next replaces a refused approval's red line.
TEST_F(ResultWorkers, ALaterActionsOutcomeReplacesARefusedApprovalsNotice) {
  const struct {
    const char *name;
    std::function<void()> run;
  } later[] = {
      {"save_kb", [&] { act("save_kb"); }},
      {"hand_on", [&] {
         app_->hand_on_result();
         test::wait_until([&] { return app_->result_status().startsWith("已转交"); });
       }},
  };
  for (const auto &l : later) {
    SCOPED_TRACE(l.name);
    set_ids("run-1", "t1", "", "");
    platform_->reset();
    fault(*platform_, "POST", "/api/ent/task-runs/run-1/workflow-approve", 200,
          R"({"ok":false,"hint":"该任务已被他人处理"})");
    ASSERT_EQ(act("approve"), "操作未成功：该任务已被他人处理");
    ASSERT_TRUE(app_->approval_failed());
    quiet();
    platform_->reset();
    l.run();
    EXPECT_EQ(app_->approval_status(), "");
    EXPECT_FALSE(app_->approval_failed());
    EXPECT_FALSE(app_->result_status().contains("他人处理")) << app_->result_status().toStdString();
    quiet();
  }
}

TEST_F(ResultWorkers, HandOnGoesToTheWorkflowsPage) {
  app_->set_result_more_expanded(true);
  app_->hand_on_result();
  EXPECT_EQ(app_->result_status(), "正在把结果转交给下一位（发起工作流）…");
  ASSERT_TRUE(test::wait_until([&] { return app_->page_index() == PageId::Workflows; }));
  EXPECT_EQ(app_->result_status(), "已转交给下一位：去「工作流」看审批与后续节点");
  EXPECT_FALSE(app_->result_more_expanded());
  EXPECT_EQ(loads_->count(2), 1);
  const auto requests = platform_->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, "/api/ent/task-runs/run-1/start-workflow");
  EXPECT_EQ(requests[0].body, "{}");
  EXPECT_FALSE(app_->result_awaiting_approval());  // the hand-on records no waiting task

  struct Case {
    int status;
    const char *body, *text;
  };
  const Case cases[] = {
      {404, R"({"error":"x"})", "转交失败：接口未上线（404）"},
      {200, R"({"ok":false,"hint":"没有下一位"})", "转交失败：没有下一位"},
      {200, R"({"ok":false})", "转交失败：企业端返回 ok=false"},
  };
  for (const auto &c : cases) {
    app_->set_page_index(PageId::Agents);
    fault(*platform_, "POST", "/api/ent/task-runs/run-1/start-workflow", c.status, c.body);
    release_all_actions(*app_);  // the spy's reload never shows the page that would let the press go
    app_->hand_on_result();
    ASSERT_TRUE(test::wait_until([&] { return app_->result_status().startsWith("转交失败"); }));
    EXPECT_EQ(app_->result_status(), c.text);
    EXPECT_EQ(app_->page_index(), PageId::Agents);
  }
}

TEST_F(ResultWorkers, LocalExportLandsInDownloads) {
  app_->set_result_title("周报");
  app_->set_result_meta("实时 · 1.2 s");
  EXPECT_EQ(export_as("csv"), "还没有结果可以导出（先跑一个岗位任务）");
  EXPECT_TRUE(downloads().empty());

  app_->set_result_lines({QVariantMap{{"text", "a,\"b\""}}, QVariantMap{{"text", "c"}}});
  const QString text = export_as("csv");
  ASSERT_TRUE(text.startsWith("已导出：" + QString::fromStdString(downloads_.string()) + "/岚序云衡-结果-d"))
      << text.toStdString();
  const fs::path path = text.mid(4).toStdString();
  EXPECT_EQ(path.extension(), ".csv");
  EXPECT_EQ(bytes_of(path), "序号,内容\n1,\"a,\"\"b\"\"\"\n2,\"c\"\n");
  EXPECT_TRUE(export_as("json").endsWith(".json"));

  // Without a Downloads folder the file goes to the home folder.
  fs::remove_all(downloads_);
  const QString home = export_as("txt");
  EXPECT_EQ(home.left(4 + static_cast<qsizetype>(downloads_.parent_path().string().size()) + 1),
            "已导出：" + QString::fromStdString(downloads_.parent_path().string()) + "/");
  fs::remove(home.mid(4).toStdString());
  fs::create_directories(downloads_);
  quiet();  // the same format again

  // A folder that cannot be written: the system's reason, nothing else.
  fs::permissions(downloads_, fs::perms::owner_read | fs::perms::owner_exec);
  const QString failed = export_as("txt");
  fs::permissions(downloads_, fs::perms::owner_all);
  if (::geteuid() != 0) {
    EXPECT_TRUE(failed.startsWith("导出失败：")) << failed.toStdString();
  }
}

TEST_F(ResultWorkers, ArtifactsDownloadWholeAndOnlyTheirFormat) {
  artifacts({{"md", "周报.md", file_url("report.md")},
             {"json", "", file_url("chart.bin")},
             {"json", "second.json", file_url("report.json")},
             {"txt", "empty.txt", file_url("empty.txt")},
             {"csv", "../../大文件.bin", file_url("large.bin")}});
  app_->set_result_lines({QVariantMap{{"text", "x"}}});

  const QString md = export_as("md");
  const fs::path md_path = downloads_ / "周报.md";
  EXPECT_EQ(md.toStdString(), "已下载 md 产物：" + std::to_string(sample::sample_artifact_bytes("report.md")->size()) +
                                  " B → " + md_path.string());
  EXPECT_EQ(bytes_of(md_path), *sample::sample_artifact_bytes("report.md"));
  auto requests = platform_->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer " + token_);

  // The first artifact of the format wins; without a name the run id and the stamp name the file.
  const QString json = export_as("json");
  EXPECT_TRUE(json.startsWith("已下载 json 产物：512 B → " + QString::fromStdString(downloads_.string()) + "/run-1-d"))
      << json.toStdString();
  EXPECT_TRUE(json.endsWith(".json"));
  EXPECT_EQ(bytes_of(json.mid(json.indexOf("→ ") + 2).toStdString()), *sample::sample_artifact_bytes("chart.bin"));

  EXPECT_EQ(export_as("txt").toStdString(), "已下载 txt 产物：0 B → " + (downloads_ / "empty.txt").string());
  EXPECT_TRUE(fs::exists(downloads_ / "empty.txt"));

  // Larger than any answer body the client reads into memory, and saved under its plain name.
  const QString large = export_as("csv");
  EXPECT_EQ(large.toStdString(), "已下载 csv 产物：" + std::to_string(sample::kLargeArtifactBytes) + " B → " +
                                     (downloads_ / "大文件.bin").string());
  EXPECT_EQ(bytes_of(downloads_ / "大文件.bin"), *sample::sample_artifact_bytes("large.bin"));
  for (const auto &name : downloads()) EXPECT_EQ(name.string().find(".tmp-"), std::string::npos) << name;
}

// The status after a download is one line: the name loses its line and paragraph separators, and so does any
// other part of the path shown.
TEST_F(ResultWorkers, TheStatusAfterADownloadIsOneLine) {
  artifacts({{"md", "周\u2028报\u2029.md", file_url("report.md")}});
  const QString md = export_as("md");
  EXPECT_EQ(md.toStdString(), "已下载 md 产物：" + std::to_string(sample::sample_artifact_bytes("report.md")->size()) +
                                  " B → " + (downloads_ / "周报.md").string());
  EXPECT_EQ(downloads(), std::vector<fs::path>{"周报.md"});

  apply_artifact_downloaded(*app_, "md", 3, "/home/u/下载\u2028旧/a\nb.md");
  EXPECT_EQ(app_->result_status().toStdString(), "已下载 md 产物：3 B → /home/u/下载 旧/a b.md");
}

TEST_F(ResultWorkers, TheTokenStaysOnThePlatformsOrigin) {
  artifacts({{"md", "foreign.md", foreign_->base_url() + "/api/ent/task-runs/run-1/artifacts/report.md"},
             {"txt", "public.txt", foreign_->base_url() + "/public/artifacts/report.md"},
             {"json", "moved.json",
              file_url("moved.md") + "?to=" + foreign_->base_url() + "/public/artifacts/report.json"}});

  const QString md = export_as("md");
  EXPECT_EQ(md, "产物下载失败：登录已过期，请重新登录（可用「更多」里的本地导出兜底）");
  EXPECT_EQ(export_as("txt").toStdString(), "已下载 txt 产物：" +
                                               std::to_string(sample::sample_artifact_bytes("report.md")->size()) +
                                               " B → " + (downloads_ / "public.txt").string());
  auto requests = foreign_->requests();
  ASSERT_EQ(requests.size(), 2u);
  for (const auto &r : requests) EXPECT_FALSE(r.has_header("Authorization")) << r.target;

  // A redirect is not followed, so the token never travels with it.
  foreign_->clear_requests();
  EXPECT_EQ(export_as("json"), "产物下载失败：平台返回错误（HTTP 302）（可用「更多」里的本地导出兜底）");
  EXPECT_TRUE(foreign_->requests().empty());
  EXPECT_FALSE(fs::exists(downloads_ / "moved.json"));

  // Logged out: no header at all, and the platform's 401 is the failure.
  set_token(*state_client(), "");
  artifacts({{"md", "周报.md", file_url("report.md")}});
  platform_->clear_requests();
  EXPECT_EQ(export_as("md"), "产物下载失败：登录已过期，请重新登录（可用「更多」里的本地导出兜底）");
  ASSERT_EQ(platform_->requests().size(), 1u);
  EXPECT_FALSE(platform_->requests()[0].has_header("Authorization"));
}

TEST_F(ResultWorkers, ABrokenTransferKeepsTheOldFile) {
  {
    std::ofstream(downloads_ / "report.bin") << "older download";
  }
  artifacts({{"md", "report.bin", file_url("broken.bin")},
             {"csv", "fresh.bin", file_url("broken.bin")},
             {"txt", "missing.txt", file_url("missing.txt")}});
  // Cut short of its announced length: said in words, not as a network fault.
  const std::string cut = "产物下载失败：下载不完整：收到 " + std::to_string(sample::kBrokenArtifactBytes / 2) +
                          " B，应为 " + std::to_string(sample::kBrokenArtifactBytes) +
                          " B，产物未保存（可用「更多」里的本地导出兜底）";
  EXPECT_EQ(export_as("md").toStdString(), cut);
  EXPECT_EQ(bytes_of(downloads_ / "report.bin"), "older download");
  EXPECT_EQ(export_as("csv").toStdString(), cut);
  EXPECT_EQ(export_as("txt"), "产物下载失败：接口未上线（404）（可用「更多」里的本地导出兜底）");
  EXPECT_EQ(downloads(), std::vector<fs::path>{"report.bin"});
}

TEST_F(ResultWorkers, BoundsAndLongNames) {
  // More than the bound: refused with its reason, nothing (not even a temporary file) left behind.
  ArtifactDownloadJob job{file_url("large.bin"), downloads_ / "大文件.bin", "csv", 1024 * 1024};
  const auto refused = fetch_artifact(job);
  ASSERT_TRUE(std::holds_alternative<ArtifactRefused>(refused));
  EXPECT_EQ(std::get<ArtifactRefused>(refused).text, "产物超过 1 MiB 上限，未保存");
  EXPECT_TRUE(downloads().empty());
  job.max_bytes = sample::kLargeArtifactBytes;
  EXPECT_EQ(std::get<std::uint64_t>(fetch_artifact(job)), sample::kLargeArtifactBytes) << "the bound itself is fine";

  // A name longer than the file system takes is saved shortened, with its extension.
  std::string stem;
  for (int i = 0; i < 100; ++i) stem += "周";
  artifacts({{"md", stem + ".md", file_url("report.md")}});
  const QString saved = export_as("md");
  ASSERT_TRUE(saved.startsWith("已下载 md 产物：")) << saved.toStdString();
  const fs::path path = saved.mid(saved.indexOf("→ ") + 2).toStdString();
  EXPECT_EQ(path.filename().string(), stem.substr(0, 237) + ".md");
  EXPECT_EQ(bytes_of(path), *sample::sample_artifact_bytes("report.md"));
}

TEST_F(ResultWorkers, AnnouncedLengthsOverTheBoundOrTheFreeSpaceAreRefusedAtOnce) {
  // The job as the program builds it for a press: its own bound, not one a test sets. The body announces
  // 600,000,000 bytes, sends 64 KiB and drops the connection, so only an answer refused at once says why.
  artifacts({{"md", "huge.md", file_url("announced.bin?length=600000000")}});
  EXPECT_EQ(export_as("md"), "产物下载失败：产物超过 512 MiB 上限，未保存（可用「更多」里的本地导出兜底）");
  EXPECT_TRUE(downloads().empty());

  // More than the target folder holds, with no bound of the job's own in the way.
  ArtifactDownloadJob job{file_url("announced.bin?length=" + std::to_string(1ull << 62)), downloads_ / "x.bin", "md",
                          std::numeric_limits<std::uint64_t>::max()};
  const auto full = fetch_artifact(job);
  ASSERT_TRUE(std::holds_alternative<ArtifactRefused>(full));
  EXPECT_TRUE(std::get<ArtifactRefused>(full).text.starts_with("目标文件夹空间不足（剩余 ")) << std::get<ArtifactRefused>(full).text;
  EXPECT_TRUE(downloads().empty());

  // A body without a length is still counted as it streams.
  job = {file_url("unannounced.bin"), downloads_ / "x.bin", "md", 1024 * 1024};
  const auto streamed = fetch_artifact(job);
  ASSERT_TRUE(std::holds_alternative<ArtifactRefused>(streamed));
  EXPECT_EQ(std::get<ArtifactRefused>(streamed).text, "产物超过 1 MiB 上限，未保存");
  EXPECT_TRUE(downloads().empty());
  job.max_bytes = sample::kLargeArtifactBytes;
  EXPECT_EQ(std::get<std::uint64_t>(fetch_artifact(job)), sample::kLargeArtifactBytes);
  EXPECT_EQ(bytes_of(downloads_ / "x.bin"), *sample::sample_artifact_bytes("large.bin"));
}

TEST_F(ResultWorkers, FormatCharactersAreLeftOutOfTheSavedNameAndTheStatusShowsItAsSaved) {
  artifacts({{"md", "invoice\u202Efdp\u2066\u200E.exe", file_url("report.md")}});
  const QString saved = export_as("md");
  EXPECT_EQ(saved.toStdString(), "已下载 md 产物：" + std::to_string(sample::sample_artifact_bytes("report.md")->size()) +
                                     " B → " + (downloads_ / "invoicefdp.exe").string());
  EXPECT_EQ(downloads(), std::vector<fs::path>{"invoicefdp.exe"});
}

TEST_F(ResultWorkers, FileErrorsAreSaidInWords) {
  auto no_latin = [](const std::string &text) {
    return std::none_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
  };
  // A Downloads folder no one may write in, root included (a folder of the kernel's).
  fs::remove_all(downloads_);
  fs::create_directory_symlink("/sys/kernel", downloads_);
  app_->set_result_lines({QVariantMap{{"text", "x"}}});
  const QString refused = export_as("txt");
  fs::remove(downloads_);
  fs::create_directories(downloads_);
  ASSERT_TRUE(refused.startsWith("导出失败：")) << refused.toStdString();
  EXPECT_TRUE(no_latin(refused.toStdString())) << refused.toStdString();

  // No such folder.
  ArtifactDownloadJob job{file_url("report.md"), downloads_ / "gone" / "周报.md", "md"};
  const auto missing = fetch_artifact(job);
  ASSERT_TRUE(std::holds_alternative<ArtifactRefused>(missing));
  EXPECT_EQ(std::get<ArtifactRefused>(missing).text, "无法写文件：找不到文件或文件夹");
  download_artifact(job, WeakWindow(*app_));
  ASSERT_TRUE(test::wait_until([&] { return app_->result_status().startsWith("产物下载失败"); }));
  EXPECT_EQ(app_->result_status(), "产物下载失败：无法写文件：找不到文件或文件夹（可用「更多」里的本地导出兜底）")
      << "a file that cannot be written is no network fault";

  // A write that fails half-way: files of this process may not grow past 1 MiB.
  struct rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = before;
  small.rlim_cur = 1024 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  job = {file_url("large.bin"), downloads_ / "大文件.bin", "csv"};
  const auto cut = fetch_artifact(job);
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, old_handler);
  ASSERT_TRUE(std::holds_alternative<ArtifactRefused>(cut));
  EXPECT_EQ(std::get<ArtifactRefused>(cut).text, "下载中断：文件超过系统允许的大小");
  EXPECT_TRUE(downloads().empty());
}

TEST_F(ResultWorkers, ASecondPressWhileDownloadingStartsNothing) {
  // The hold after the press counts here. Three seconds rather than one: on a loaded machine the answer to a
  // 600 ms download can be seen well after the first second, and the press right after it must still fall in.
  set_action_hold_floor_ms(3000);
  artifacts({{"md", "周报.md", file_url("report.md")}});
  fault(*platform_, "GET", "/api/ent/task-runs/run-1/artifacts/report.md", 0, "", 600);
  app_->export_result_clicked("md");
  app_->export_result_clicked("md");
  EXPECT_EQ(app_->result_status(), "正在下载 md 产物…");
  ASSERT_TRUE(test::wait_until([&] { return app_->result_status().startsWith("已下载"); }, 60000));
  EXPECT_EQ(platform_->requests().size(), 1u);
  // Right after the answer, a press is still the same double click: nothing goes out.
  app_->export_result_clicked("md");
  QTest::qWait(200);
  EXPECT_EQ(platform_->requests().size(), 1u);
  // Once the page has shown the outcome for a while, the next press downloads again.
  ASSERT_TRUE(test::wait_until([&] { return app_->busy_actions().isEmpty(); }, 60000));
  EXPECT_TRUE(export_as("md").startsWith("已下载"));
  EXPECT_EQ(platform_->requests().size(), 2u);
  set_action_hold_floor_ms(0);
}

TEST_F(ResultWorkers, ASecondApprovalOfATaskInFlightSendsNothingOtherTasksGoAtOnce) {
  fault(*platform_, "POST", "/api/ent/task-runs/r1/workflow-approve", 0, "", 600);
  auto approvals_of = [](const std::string &run) {
    int n = 0;
    for (const auto &r : platform_->requests()) n += r.target == "/api/ent/task-runs/" + run + "/workflow-approve";
    return n;
  };
  app_->result_action("approve:t1|r1|w1");
  app_->result_action("approve:t1|r1|w1");
  EXPECT_EQ(app_->approval_status(), "正在审批…");
  // Another task goes out while the first still waits for its answer.
  app_->result_action("approve:t2|r2|w2");
  ASSERT_TRUE(test::wait_until([&] { return approvals_of("r2") == 1; }));
  // The platform logs a request once it has answered it: r1 (held back) shows up later.
  ASSERT_TRUE(test::wait_until([&] { return approvals_of("r1") == 1; }, 60000));
  ASSERT_TRUE(test::wait_until([&] { return app_->approval_status().startsWith("已通过："); }, 60000));
  test::wait_until([&] { return approvals_of("r1") > 1; }, 1000);
  EXPECT_EQ(approvals_of("r1"), 1);

  // Its answer is in, but the reload that replaces its row has not shown: a press right after the answer
  // is the rest of the same double click.
  app_->result_action("approve:t1|r1|w1");
  QTest::qWait(300);
  EXPECT_EQ(approvals_of("r1"), 1);
}

// A quick triple click with instant answers: one request each, and the next press goes out once the page has
// shown the outcome (the reload that replaces the row, or a quiet time where nothing reloads).
TEST_F(ResultWorkers, ABurstOfPressesSendsOneApproval) {
  set_action_hold_floor_ms(test::program_action_hold_ms());  // bursts of a double click: the second after the press counts
  loads_.reset();  // the real workflows loader: its reload is what lets the task go
  install_callbacks(*app_);
  // The reload is slower than the approve; the row stays on the page until the reload replaces it.
  fault(*platform_, "GET", "/api/ent/workflows", 0, "", 500);
  const std::string approve = "/api/ent/task-runs/r1/workflow-approve";
  test::triple_click([&] { app_->result_action("approve:t1|r1|w1"); });
  ASSERT_TRUE(test::wait_until([&] { return app_->approval_status().startsWith("已通过："); }));
  test::triple_click([&] { app_->result_action("approve:t1|r1|w1"); });
  EXPECT_EQ(requests_to("POST", approve), 1);
  ASSERT_TRUE(test::wait_until([&] { return !app_->workflow_status().startsWith("正在读取"); }, 60000));
  // The task is let go once the reload has shown and a second has passed since the press.
  ASSERT_TRUE(test::wait_until([&] { return app_->busy_actions().isEmpty(); }));
  app_->result_action("approve:t1|r1|w1");
  EXPECT_TRUE(test::wait_until([&] { return requests_to("POST", approve) == 2; }));
  // The platform logs the approve once answered; the worker still reads the flow and posts its outcome. Wait
  // for it and its reload, or its late "passed" would replace the next failure before anyone looks.
  ASSERT_TRUE(test::wait_until([&] { return app_->approval_status().startsWith("已通过："); }));
  ASSERT_TRUE(test::wait_until([&] { return !app_->workflow_status().startsWith("正在读取"); }, 60000));

  // A failed approve: nothing reloads, the quiet time lets it go.
  platform_->reset();
  platform_->clear_requests();
  fault(*platform_, "POST", "/api/ent/task-runs/r2/workflow-approve", 500, R"({"error":"x"})");
  test::triple_click([&] { app_->result_action("approve:t2|r2|w2"); });
  ASSERT_TRUE(test::wait_until([&] { return app_->approval_failed(); }));
  EXPECT_EQ(requests_to("POST", "/api/ent/task-runs/r2/workflow-approve"), 1);
  quiet();
  app_->result_action("approve:t2|r2|w2");
  EXPECT_TRUE(test::wait_until([&] { return requests_to("POST", "/api/ent/task-runs/r2/workflow-approve") == 2; }));
  set_action_hold_floor_ms(0);
}

TEST_F(ResultWorkers, ABurstOfPressesDownloadsAndExportsOnce) {
  set_action_hold_floor_ms(test::program_action_hold_ms());  // bursts of a double click: the second after the press counts
  artifacts({{"md", "周报.md", file_url("report.md")}, {"csv", "明细.csv", file_url("report.json")}});
  const std::string md = "/api/ent/task-runs/run-1/artifacts/report.md";
  const std::string csv = "/api/ent/task-runs/run-1/artifacts/report.json";
  test::triple_click([&] { app_->export_result_clicked("md"); });
  // Another file is another press.
  test::triple_click([&] { app_->export_result_clicked("csv"); });
  ASSERT_TRUE(test::wait_until([&] { return requests_to("GET", md) == 1 && requests_to("GET", csv) == 1; }));
  QTest::qWait(200);
  EXPECT_EQ(requests_to("GET", md), 1);
  EXPECT_EQ(requests_to("GET", csv), 1);
  quiet();
  app_->export_result_clicked("md");
  EXPECT_TRUE(test::wait_until([&] { return requests_to("GET", md) == 2; }));

  // A local export is written once: the file the first press wrote is not replaced by the next two.
  artifacts({});
  app_->set_result_lines({QVariantMap{{"text", "一行"}}});
  quiet();
  app_->export_result_clicked("txt");
  const QString first = app_->result_status();
  ASSERT_TRUE(first.startsWith("已导出：")) << first.toStdString();
  const fs::path path = first.mid(4).toStdString();
  QTest::qWait(80);
  fs::remove(path);
  app_->export_result_clicked("txt");
  QTest::qWait(80);
  app_->export_result_clicked("txt");
  EXPECT_FALSE(fs::exists(path)) << "written again";
  EXPECT_EQ(downloads().size(), 2u);  // the two downloads alone
  set_action_hold_floor_ms(0);
}

} // namespace
} // namespace vestria
