// Every worker that sends requests with the session's token, each of its requests answered 401 in its turn (the
// first and every later one, whichever worker sent it): the session ends exactly once and the login screen says
// so. The workers are the page table's loads and the window's action callbacks, plus the workers no press starts;
// a callback of the list without a case here fails. A login's 401 is a refused login and ends nothing.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ent-app/api/session.h"
#include "ent-app/main/app/action.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/app_state.h"
#include "ent-app/main/app/pages.h"
#include "ent-app/main/app/prefs.h"
#include "ent-app/main/app/ui_thread.h"
#include "ent-app/main/pages/agents/agents.h"
#include "ent-app/main/pages/tasks/tasks.h"
#include "ent-app/main/session/session_flow.h"
#include "ent-app/main/startup/callbacks.h"
#include "tests/common/platform_fixture.h"
#include "tests/common/test_support.h"

namespace vestria {
namespace {

struct Worker {
  std::string name;      // letters, digits, '_'
  std::string callback;  // its callback in action_callbacks(); empty for a worker no press starts
  // What the start needs (a chosen agent, a current run), on a signed-in window with no fault.
  std::function<void(App &)> prepare;
  std::function<void(App &)> start;
  // How many of its first requests are answered 401, each in a run of its own; 0: every request the worker and
  // what it starts send, counted in a run without faults.
  std::size_t requests = 0;
  bool ends_session = true;  // false: a login, whose 401 refuses the code
};

void PrintTo(const Worker &w, std::ostream *os) { *os << w.name; }

// Callbacks of the action list that send nothing with the session's token: the update's download, the portal's
// start, files of this machine, and the guide (its task shortcut is a page load of the table).
const std::set<std::string> &no_session_requests() {
  static const std::set<std::string> names = {"start_update_download", "open_portal_path", "open_portal_home",
                                              "guide_try_task",        "dismiss_guide",    "close_guide",
                                              "select_skin",           "toggle_motion",    "reset_appearance",
                                              "choose_portal_theme",   "reset_portal_theme"};
  return names;
}

void wait_for_agents(App &app) {
  app.refresh_current_page(PageId::Agents);
  ASSERT_TRUE(test::wait_until([&] { return !app.agents().isEmpty(); }, 60000));
}

void open_run_form(App &app) {
  wait_for_agents(app);
  app.select_agent(0);
  ASSERT_TRUE(test::wait_until([&] { return app.agents_subpage() == 1; }, 60000));
  app.select_task_template(0);
  ASSERT_EQ(app.agents_subpage(), 2);
  app.set_form_value_0("2026-03-02 至 03-08");  // the one required field
}

void set_run(const std::string &run_id, std::vector<TaskArtifact> artifacts = {}) {
  auto state = app_state_lock();
  state->current_run_id = run_id;
  state->current_artifacts = std::move(artifacts);
}

// The approve of the first row of 待我审批, as its button raises it.
QString g_approve;
void choose_first_approval(App &app) {
  app.refresh_current_page(PageId::Workflows);
  ASSERT_TRUE(test::wait_until([&] { return !app.pending_approvals().isEmpty(); }, 60000));
  const QVariantMap row = app.pending_approvals().value(0).toMap();
  g_approve = "approve:" + row.value("task_id").toString() + "|" + row.value("run_id").toString() + "|" +
              row.value("workflow_run_id").toString();
}

std::string g_base;  // the platform's address, for the artifact's link

std::vector<Worker> action_workers() {
  const auto nothing = [](App &) {};
  const auto login_screen = [](App &a) {
    a.set_logged_in(false);
    a.set_screen(ScreenId::Login);
  };
  // The login's own request; what follows a login that went through is the new session's.
  const std::size_t login = 1;
  std::vector<Worker> w;
  w.push_back({"login_demo", "login_demo", login_screen, [](App &a) { a.login_demo(); }, login, false});
  w.push_back({"login_code", "login_with_email", login_screen, [](App &a) { a.login_with_email("LX-FAULT-01"); },
               login, false});
  w.push_back({"login_email", "login_with_code",
               [=](App &a) {
                 login_screen(a);
                 a.set_login_email("someone@example.com");
                 a.set_login_password("secret");
               },
               [](App &a) { a.login_with_code("someone@example.com", "secret"); }, login, false});
  w.push_back({"refresh_current_page", "refresh_current_page", nothing,
               [](App &a) { a.refresh_current_page(PageId::Members); }});
  w.push_back({"retry", "retry_task_run_clicked", nothing,
               [](App &a) { a.retry_task_run_clicked("agt-legal", "contract_review", "run-20260307-0926"); }});
  w.push_back({"select_agent", "select_agent", wait_for_agents, [](App &a) { a.select_agent(0); }});
  w.push_back({"run", "run_task_clicked", open_run_form, [](App &a) { a.run_task_clicked({}, {}, {}, {}, {}); }});
  for (const char *action : {"save_kb", "todo", "start_wf"}) {
    w.push_back({std::string("result_") + action, "result_action", [](App &) { set_run("run-desk-1"); },
                 [action](App &a) { a.result_action(action); }});
  }
  // The approve of a row: its post, the flow's status read after it and the page's reload.
  w.push_back({"approve_row", "result_action", choose_first_approval, [](App &a) { a.result_action(g_approve); }});
  w.push_back({"artifact_download", "export_result_clicked",
               [](App &) {
                 set_run("run-desk-1",
                         {TaskArtifact{"md", "周报.md", g_base + "/api/ent/task-runs/run-desk-1/artifacts/report.md"}});
               },
               [](App &a) { a.export_result_clicked("md"); }});
  w.push_back({"hand_on", "hand_on_result", [](App &) { set_run("run-desk-1"); }, [](App &a) { a.hand_on_result(); }});
  w.push_back({"run_query", "query_run", nothing, [](App &a) { a.query_run("run_seed_wait01"); }});
  w.push_back({"kb_search", "search_kb", nothing, [](App &a) { a.search_kb("合同"); }});
  w.push_back({"solution_category", "solution_category", nothing, [](App &a) { a.solution_category("finance"); }});
  return w;
}

std::vector<Worker> workers() {
  std::vector<Worker> all;
  // Every page's load, through the header's reload.
  for (const Page &p : page_table()) {
    const int index = p.index;
    all.push_back({"page_" + std::to_string(index), "reload_page", [](App &) {},
                   [index](App &a) { a.reload_page(index); }});
  }
  for (const ActionCallback &a : action_callbacks()) {
    const std::string name(a.callback);
    if (name == "reload_page" || no_session_requests().count(name)) continue;
    bool found = false;
    for (Worker &w : action_workers()) {
      if (w.callback != name) continue;
      found = true;
      all.push_back(std::move(w));
    }
    if (!found) all.push_back({name + "_missing", name, nullptr, nullptr});
  }
  // The workers no press starts: the newest run shown on the result page, and the check of a restored login.
  all.push_back({"latest_run", "", [](App &) {}, [](App &a) { start_load_latest_run(a); }});
  all.push_back({"session_check", "",
                 [](App &a) {
                   a.set_logged_in(false);
                   a.set_screen(ScreenId::Login);
                 },
                 [](App &a) {
                   StoredSession stored;
                   stored.session = app_state_lock()->session;
                   apply_stored_session(a, stored, std::chrono::milliseconds(30'000));
                 }});
  return all;
}

class SessionEnds : public test::PlatformTest, public ::testing::WithParamInterface<Worker> {
 protected:
  // A fresh window with every handler, a fresh platform and a signed-in session of a stored login.
  App &signed_in() {
    platform_->reset();
    g_base = platform_->base_url();
    const std::string token = platform_->issue_token("member", "");
    test::use_state_client(platform_->base_url(), token);
    const Session session{token, "t1", "租户", "enterprise", "member", {}, 1};
    {
      auto state = app_state_lock();
      state->clear_tenant_data();
      state->start_session(session);
    }
    write_session_file(app_config_dir(), session);
    App &app = test::fresh_app();
    install_callbacks(app);
    app.set_logged_in(true);
    app.set_screen(ScreenId::Workspace);
    return app;
  }

  static std::uint64_t session_number() { return app_state_lock()->session_number; }

  // Until every worker has ended and what they posted has run, twice over: an outcome may start another load.
  static void settle() {
    for (int calm = 0; calm < 2;) {
      ASSERT_TRUE(test::wait_until([] { return running_workers() == 0; }, 120000)) << "a worker never ended";
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
      calm = running_workers() == 0 ? calm + 1 : 0;
    }
  }

  // The requests `w` and what it starts send, with no fault, in order ("GET /api/ent/roi").
  std::vector<std::string> requests_of(const Worker &w) {
    App &app = signed_in();
    w.prepare(app);
    settle();
    platform_->clear_requests();
    w.start(app);
    settle();
    std::vector<std::string> out;
    for (const auto &r : platform_->requests()) {
      if (r.path.rfind("/__control", 0) != 0) out.push_back(r.method + " " + r.path);
    }
    return out;
  }

  // The platform answers request `n` (from 0) of `sent` with a 401 and the others as it would: ids the platform
  // makes (a run's) differ from one run to the next, so the request is found by its place. The ones before it
  // pass by their method (one fault per method and path).
  static void expire_request(std::size_t n, const std::vector<std::string> &sent) {
    std::map<std::string, int> before;
    for (std::size_t i = 0; i < n; ++i) ++before[sent[i].substr(0, sent[i].find(' '))];
    for (const auto &[method, count] : before) {
      sample::Fault pass;
      pass.method = method;
      pass.path = "*";
      pass.times = count;
      platform_->set_fault(pass);
    }
    sample::Fault expired = fault("", "*", 401, R"({"error":"TOKEN_EXPIRED"})");
    expired.times = 1;
    platform_->set_fault(expired);
  }
};

TEST_P(SessionEnds, A401OfEachRequestEndsTheSessionOnce) {
  const Worker &w = GetParam();
  ASSERT_TRUE(w.start) << "no case for the action callback " << w.callback;
  std::vector<std::string> sent = w.requests > 0 ? std::vector<std::string>(w.requests) : requests_of(w);
  ASSERT_FALSE(sent.empty()) << "the worker sent nothing";
  for (std::size_t n = 0; n < sent.size(); ++n) {
    SCOPED_TRACE("401 to request " + std::to_string(n) + " " + sent[n]);
    App &app = signed_in();
    w.prepare(app);
    settle();
    const int screen = app.screen();
    expire_request(n, sent);
    w.start(app);
    const std::uint64_t before = session_number();
    settle();
    if (!w.ends_session) {
      EXPECT_EQ(session_number(), before) << "a refused login ended a session";
      EXPECT_EQ(app.screen(), screen);
      continue;
    }
    EXPECT_EQ(session_number(), before + 1) << "ends the session once";
    EXPECT_EQ(app.screen(), ScreenId::Login);
    EXPECT_FALSE(app.logged_in());
    EXPECT_EQ(app.login_message(), "登录已过期，请重新登录");
    EXPECT_FALSE(read_stored_session(app_config_dir()).session.has_value()) << "the expired login is still stored";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWorker, SessionEnds, ::testing::ValuesIn(workers()),
                         [](const ::testing::TestParamInfo<Worker> &info) { return info.param.name; });

} // namespace
} // namespace vestria
