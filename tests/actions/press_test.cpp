// Every action of the window pressed as people click: a burst of clicks at the same spot (30, 80, 150 and
// 300 ms apart) does the action's work once, with an instant answer and with one that takes 2 s; a press
// 1.5 s after the outcome is shown does it again. The cases come from the window's list of action callbacks:
// a callback in that list without a case here fails.
#include <gtest/gtest.h>

#include <QTest>

#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ent-app/main/app/action.h"
#include "ent-app/main/app/action_hold.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/app_state.h"
#include "ent-app/main/app/pages.h"
#include "ent-app/main/app/prefs.h"
#include "ent-app/main/shell/portal_handover.h"
#include "ent-app/main/shell/update.h"
#include "ent-app/main/startup/callbacks.h"
#include "ent-app/main/startup/run_app.h"
#include "platform/known_folders.h"
#include "tests/common/platform_fixture.h"
#include "tests/common/qml_fixture.h"
#include "tests/common/test_support.h"

namespace vestria {
namespace {

namespace fs = std::filesystem;

class PressWindow;

constexpr const char *kDownloads = "<downloads>";

// How one action is pressed and what its work is.
struct PressCase {
  std::string name;      // the case's name (letters, digits, '_')
  std::string callback;  // its callback in action_callbacks()
  // Puts the window where the button shows; called before the burst and again before the later press.
  std::function<void(PressWindow &)> prepare;
  // The item clicked (the first visible one of that name).
  std::string button;
  // What counts as the work being done: requests of `method` whose path matches `path`, or versions of the
  // file `file` (in the configuration folder; kDownloads: any file in the Downloads folder), or starts of the
  // portal.
  std::string method, path, file;
  bool portal_starts = false;
  // The outcome is shown.
  std::function<bool(PressWindow &)> shown;
};

struct PressRun {
  const PressCase *c = nullptr;  // null: a callback of the list without a case
  std::string callback;
  bool slow = false;  // the answer takes 2 s
};

const std::vector<PressCase> &press_cases();

void PrintTo(const PressRun &run, std::ostream *os) { *os << (run.c ? run.c->name : run.callback) << (run.slow ? " (2 s)" : ""); }

class PressWindow : public test::PlatformTest, public ::testing::WithParamInterface<PressRun> {
 public:
  App &app() { return root_->app(); }
  bool slow() const { return GetParam().slow; }
  std::string base() const { return platform_->base_url(); }
  // The platform refuses logins (after 2 s in a slow run): the login screen stays for the next press.
  void refuse_logins() {
    sample::Fault f = fault("POST", "/api/ent/auth/login", 401, R"({"error":"ACCESS_CODE_INVALID"})");
    if (slow()) f.delay_ms = 2000;
    platform_->set_fault(f);
  }

  QQuickItem *visible(const std::string &name) {
    const auto items = test::visible_items(root_->window()->contentItem(), QString::fromStdString(name));
    return items.isEmpty() ? nullptr : items.front();
  }
  bool wait_visible(const std::string &name) { return test::wait_until([&] { return visible(name) != nullptr; }, 60000); }
  void show_page(int page) {
    app().set_page_index(page);
    app().reload_page(page);
    test::wait_until([&] { return !loading(page); }, 60000);
    // The reload's own press has let its key go.
    test::wait_until([&] { return !action_held(app(), {action_key("refresh", QString::number(page))}); }, 60000);
  }
  bool loading(int page) {
    const Page &p = page_for(page);
    if (p.status_property.empty()) return false;
    return test::loading_text(app().property(std::string(p.status_property).c_str()).toString()) || app().page_loading();
  }
  void set_run(const std::string &run_id, std::vector<TaskArtifact> artifacts = {}) {
    auto state = app_state_lock();
    state->current_run_id = run_id;
    state->current_artifacts = std::move(artifacts);
  }
  void show_result() {
    app().set_page_index(PageId::Agents);
    app().set_result_title("销售助理 · 报价单草拟");
    app().set_result_lines({QVariantMap{{"text", "第一行"}}});
    app().set_agents_subpage(3);
  }

  // The times the work was done so far.
  int done() {
    const PressCase &c = *GetParam().c;
    if (c.portal_starts) return static_cast<int>(launches_.size());
    if (!c.file.empty()) return static_cast<int>(file_versions_.size());
    int n = 0;
    const std::regex pattern(c.path);
    for (const auto &r : requests(c.method)) {
      if (std::regex_match(r.path, pattern)) ++n;
    }
    return n;
  }
  // A replaced file is a new one: its inode tells the versions apart. Files there before the burst (an earlier
  // case's download in the same Downloads folder) are none of this press's work.
  void look_at_file() {
    const PressCase &c = *GetParam().c;
    if (c.file.empty()) return;
    std::vector<fs::path> files;
    if (c.file == kDownloads) {
      std::error_code ec;
      for (const auto &e : fs::directory_iterator(platform::downloads_or_fallback(), ec)) {
        if (e.is_regular_file() && e.path().extension() == ".md") files.push_back(e.path());
      }
    } else {
      files.push_back(app_config_dir() / c.file);
    }
    for (const fs::path &f : files) {
      struct stat st {};
      if (::stat(f.c_str(), &st) == 0 && !files_before_.count(st.st_ino)) file_versions_.insert(st.st_ino);
    }
  }

  std::vector<std::vector<std::string>> launches_, raises_;

 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    set_action_hold_floor_ms(test::program_action_hold_ms());
    test::isolate_home();
    fs::remove_all(app_config_dir());
    app_state_lock()->clear_tenant_data();
    {
      auto state = app_state_lock();
      state->session_number += 1;
    }
    portal_dir_ = fs::temp_directory_path() / ("press-portal-" + std::to_string(::getpid()));
    fs::create_directories(portal_dir_);
    { std::ofstream(portal_dir_ / "pexo-portal") << "#!/bin/sh\n"; }
    saved_portal_ = portal_system();
    PortalSystem fake;
    fake.executable_dir = [this] { return std::optional<fs::path>(portal_dir_); };
    // Its window is up at once.
    fake.launch = [this](const fs::path &, const std::vector<std::string> &args, const std::function<void()> &up) {
      launches_.push_back(args);
      if (up) up();
      return platform::LaunchResult{true, {}};
    };
    fake.platform_origin = [] { return std::optional<std::string>(); };
    fake.open_url = [](const std::string &) {};
    fake.error_line = [](const std::string &) {};
    fake.raise = [this](const std::vector<std::string> &args) { raises_.push_back(args); };
    portal_system() = fake;

    root_ = std::make_unique<test::RootWindow>();
    ASSERT_NE(root_->window(), nullptr);
    root_->window()->requestActivate();
    install_callbacks(app());
    app().set_logged_in(true);
    app().set_tenant_label("岚序示范科技有限公司");
    app().set_screen(ScreenId::Workspace);
  }
  void TearDown() override {
    root_.reset();
    portal_system() = saved_portal_;
    fs::remove_all(portal_dir_);
  }

  std::unique_ptr<test::RootWindow> root_;
  fs::path portal_dir_;
  PortalSystem saved_portal_;
  std::set<ino_t> file_versions_, files_before_;
};

// A click at `at` in the window, as the mouse gives it.
void click_at(QQuickWindow *window, QPointF at) { QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at.toPoint()); }

QPointF centre_in_scene(QQuickItem *item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)); }

// Scrolls the views around `item` until it is inside the window, as the user would before clicking it.
void scroll_into_view(QQuickItem *item) {
  for (QQuickItem *p = item->parentItem(); p != nullptr; p = p->parentItem()) {
    if (!p->property("contentY").isValid() || !p->property("contentHeight").isValid()) continue;
    auto *content = qvariant_cast<QQuickItem *>(p->property("contentItem"));
    if (content == nullptr) continue;
    const qreal y = item->mapToItem(content, QPointF(0, 0)).y();
    const qreal room = std::max<qreal>(0, p->property("contentHeight").toReal() - p->height());
    p->setProperty("contentY", std::clamp<qreal>(y - p->height() / 3, 0, room));
  }
  QCoreApplication::processEvents();
}

// The hold these presses run with is the program's own: at least a second from the press.
TEST(PressHold, TheProgramHoldsAPressedKeyAtLeastASecond) { EXPECT_GE(test::program_action_hold_ms(), 1000); }

TEST_P(PressWindow, ABurstOfClicksDoesTheWorkOnceALaterPressAgain) {
  const PressRun &run = GetParam();
  ASSERT_NE(run.c, nullptr) << "no press case for the action callback " << run.callback;
  const PressCase &c = *run.c;
  c.prepare(*this);
  ASSERT_TRUE(wait_visible(c.button)) << c.button;
  ASSERT_TRUE(test::wait_for_frame(root_->window()));
  look_at_file();
  files_before_ = std::move(file_versions_);
  file_versions_.clear();
  platform_->clear_requests();
  launches_.clear();
  if (run.slow) {
    sample::Fault slow;
    slow.method = c.method;
    slow.path = "*";
    slow.delay_ms = 2000;
    platform_->set_fault(slow);
  }

  // The burst: the same spot, at the gaps of a double click and of a hurried user.
  QQuickItem *button = visible(c.button);
  scroll_into_view(button);
  ASSERT_TRUE(test::wait_for_frame(root_->window()));
  const QPointF at = centre_in_scene(button);
  QQuickWindow *window = root_->window();
  test::burst({30, 80, 150, 300}, [&] {
    click_at(window, at);
    look_at_file();
  });
  // A slow answer under the sanitizers on a loaded machine takes far longer than its 2 s.
  ASSERT_TRUE(test::wait_until([&] { return done() >= 1 && c.shown(*this); }, 60000)) << "outcome not shown";
  if (c.portal_starts) EXPECT_FALSE(raises_.empty()) << "a click while the portal opens brings its window forward";
  QTest::qWait(300);
  EXPECT_EQ(done(), 1) << "one burst, one piece of work";

  // A deliberate second press, a while after the outcome was shown.
  QTest::qWait(1500);
  c.prepare(*this);
  ASSERT_TRUE(wait_visible(c.button)) << c.button;
  scroll_into_view(visible(c.button));
  // What the preparation itself did (a page shown is a page loaded) is not the press's work.
  const int before = done();
  test::click(visible(c.button));
  look_at_file();
  EXPECT_TRUE(test::wait_until([&] { return done() == before + 1; }, 60000))
      << "a later press does the work again: " << done() - before;
  if (test::shots_dir().isEmpty()) return;
  test::save_shot(window, QString::fromStdString("press-" + c.name + (run.slow ? "-slow" : "")));
}

bool status_is_not(PressWindow &w, const char *property, const char *text) {
  const QString now = w.app().property(property).toString();
  return !now.isEmpty() && now != QString::fromUtf8(text);
}

const std::vector<PressCase> &press_cases() {
  auto on_page = [](int page) { return [page](PressWindow &w) { w.show_page(page); }; };
  auto login_screen = [](PressWindow &w) {
    w.app().set_logged_in(false);
    w.app().set_screen(ScreenId::Login);
    w.app().set_login_message({});
  };
  auto refused_login = [](PressWindow &w) { w.refuse_logins(); };
  auto login_answered = [](PressWindow &w) { return !w.app().login_busy() && !w.app().login_message().isEmpty(); };
  auto result_page = [](PressWindow &w) {
    w.set_run("run-desk-1");
    w.show_result();
    w.app().set_result_more_expanded(true);
    w.app().set_result_status({});
  };
  auto result_said = [](PressWindow &w) {
    const QString s = w.app().result_status();
    return !s.isEmpty() && !s.startsWith("正在");
  };
  auto settings = [](PressWindow &w) {
    w.app().set_page_index(PageId::Settings);
    QTest::qWait(50);
  };
  auto cockpit_guide = [](PressWindow &w) {
    w.app().set_page_index(PageId::Cockpit);
    w.app().set_guide_visible(true);
  };
  auto portal_opened = [](PressWindow &w) { return w.app().portal_status().isEmpty(); };
  auto now_true = [](PressWindow &) { return true; };
  const std::string run_path = R"(/api/ent/agents/[^/]+/tasks/[^/]+/run)";

  static const std::vector<PressCase> cases = {
      {"login_demo", "login_demo", [=](PressWindow &w) { login_screen(w); refused_login(w); }, "demoButton",
       "POST", "/api/ent/auth/login", "", false, login_answered},
      {"login_code", "login_with_email",
       [=](PressWindow &w) {
         login_screen(w);
         refused_login(w);
         w.app().set_access_code("QARTEMO-XXX-0000");
       },
       "mainButton", "POST", "/api/ent/auth/login", "", false, login_answered},
      {"login_email", "login_with_code",
       [=](PressWindow &w) {
         login_screen(w);
         refused_login(w);
         w.app().set_email_login_visible(true);
         w.app().set_login_email("someone@example.com");
         w.app().set_login_password("wrong");
       },
       "emailLoginButton", "POST", "/api/ent/auth/login", "", false, login_answered},
      {"header_refresh", "reload_page", on_page(PageId::Cockpit), "refreshButton", "GET", "/api/ent/roi", "", false,
       [](PressWindow &w) { return !w.app().page_loading(); }},
      {"kb_refresh", "refresh_current_page", on_page(PageId::Knowledge), "kbRefreshButton", "GET",
       "/api/ent/kb/list", "", false, [](PressWindow &w) { return !w.loading(PageId::Knowledge); }},
      {"update", "start_update_download",
       [](PressWindow &w) {
         if (pending_update()) {
           w.app().set_update_banner_visible(true);
           return;
         }
         reset_update_state();
         qputenv("PEXO_UPDATE_URL",
                 QByteArray::fromStdString(w.base() + "/downloads/ent/latest.json?version=0.9.0&digest=wrong"));
         check_for_update(WeakWindow(w.app()), "0.8.1");
         test::wait_until([] { return pending_update().has_value(); }, 60000);
         test::wait_until([&w] { return w.app().update_banner_visible(); }, 60000);
       },
       "updateButton", "GET", R"(/downloads/ent/pexo-ent-update-setup\.exe)", "", false,
       [](PressWindow &w) { return w.app().update_banner_text() == "下载或校验失败，请到官网手动下载"; }},
      {"portal_entry", "open_portal_path", [](PressWindow &w) { w.app().set_page_index(PageId::Performance); },
       "hubQuickEntry_6", "", "", "", true, portal_opened},
      {"portal_home", "open_portal_home", settings, "openPortalButton", "", "", "", true, portal_opened},
      {"guide_try", "guide_try_task", cockpit_guide, "tipsTryButton", "", "", "guide-190.seen", false, now_true},
      {"guide_roles", "close_guide", cockpit_guide, "tipsRolesButton", "", "", "guide-190.seen", false, now_true},
      {"guide_dismiss", "dismiss_guide", cockpit_guide, "tipsDismissButton", "", "", "guide-190.seen", false,
       now_true},
      {"retry", "retry_task_run_clicked", on_page(PageId::Cockpit), "runRetryButton", "POST", run_path, "", false,
       [](PressWindow &w) { return w.app().cockpit_notice().startsWith("已重新提交") && !w.app().page_loading(); }},
      {"select_agent", "select_agent",
       [](PressWindow &w) {
         if (w.app().agents().isEmpty()) w.show_page(PageId::Agents);
         w.app().set_page_index(PageId::Agents);
         w.app().set_agents_subpage(0);
       },
       // The burst's later clicks land on the template list that the answer shows, and may open a template.
       "agentCardTouch", "GET", R"(/api/ent/agents/[^/]+/tasks)", "", false,
       [](PressWindow &w) { return w.app().agents_subpage() >= 1; }},
      {"run", "run_task_clicked",
       [](PressWindow &w) {
         if (w.app().form_fields().isEmpty()) {
           w.show_page(PageId::Agents);
           w.app().select_agent(0);
           test::wait_until([&w] { return w.app().agents_subpage() == 1; }, 60000);
           QTest::qWait(1100);
           w.app().select_task_template(0);
         }
         w.app().set_page_index(PageId::Agents);
         w.app().set_agents_subpage(2);
       },
       "runButton", "POST", run_path, "", false, [](PressWindow &w) { return !w.app().task_running(); }},
      {"save_kb", "result_action", result_page, "action_save_kb", "POST", R"(/api/ent/task-runs/[^/]+/save-kb)",
       "", false, result_said},
      {"todo", "result_action", result_page, "action_todo", "POST", R"(/api/ent/task-runs/[^/]+/todo)", "", false,
       result_said},
      {"start_workflow", "result_action", result_page, "action_start_wf", "POST",
       R"(/api/ent/task-runs/[^/]+/start-workflow)", "", false, result_said},
      {"approve_row", "result_action", on_page(PageId::Workflows), "approveButton", "POST",
       R"(/api/ent/task-runs/[^/]+/workflow-approve)", "", false,
       [](PressWindow &w) { return w.app().approval_passed() && !w.loading(PageId::Workflows); }},
      {"export_local", "export_result_clicked",
       [=](PressWindow &w) {
         w.set_run("");
         w.show_result();
         w.app().set_result_status({});
       },
       "export_md", "", "", kDownloads, false, result_said},
      {"artifact", "export_result_clicked",
       [=](PressWindow &w) {
         w.set_run("run-desk-1", {TaskArtifact{"md", "周报.md", w.base() + "/api/ent/task-runs/run-desk-1/artifacts/report.md"}});
         w.show_result();
         w.app().set_result_status({});
       },
       "export_md", "GET", R"(/api/ent/task-runs/[^/]+/artifacts/.+)", "", false, result_said},
      {"hand_on", "hand_on_result", result_page, "handOnButton", "POST", R"(/api/ent/task-runs/[^/]+/start-workflow)",
       "", false, [](PressWindow &w) { return w.app().page_index() == PageId::Workflows && !w.loading(PageId::Workflows); }},
      {"run_query", "query_run",
       [](PressWindow &w) {
         w.app().set_page_index(PageId::Workflows);
         w.wait_visible("runIdInput");
         w.visible("runIdInput")->setProperty("text", "run_seed_wait01");
       },
       "runQueryButton", "GET", R"(/api/ent/workflow/run/.+)", "", false,
       [](PressWindow &w) { return status_is_not(w, "run_query_status", "查询中…"); }},
      {"kb_search", "search_kb",
       [](PressWindow &w) {
         w.app().set_kb_query("报销");
         w.show_page(PageId::Knowledge);
       },
       "kbSearchButton", "POST", "/api/ent/kb/search", "", false,
       [](PressWindow &w) { return !w.loading(PageId::Knowledge); }},
      {"solution_category", "solution_category", on_page(PageId::Solutions), "chipTouch", "GET",
       "/api/ent/solutions/", "", false, [](PressWindow &w) { return !w.loading(PageId::Solutions); }},
      {"skin", "select_skin", settings, "skinTile3", "", "", "prefs.json", false, now_true},
      {"motion", "toggle_motion", settings, "motionToggle", "", "", "prefs.json", false, now_true},
      {"reset_appearance", "reset_appearance", settings, "skinsResetButton", "", "", "prefs.json", false, now_true},
      {"portal_theme", "choose_portal_theme", settings, "themeCardTouch", "", "", "portal-theme.json", false,
       now_true},
      {"portal_theme_reset", "reset_portal_theme", settings, "themeResetButton", "", "", "portal-theme.json", false,
       now_true},
  };
  return cases;
}

std::vector<PressRun> press_runs() {
  std::vector<PressRun> runs;
  for (const ActionCallback &a : action_callbacks()) {
    bool found = false;
    for (const PressCase &c : press_cases()) {
      if (c.callback != a.callback) continue;
      found = true;
      runs.push_back({&c, c.callback, false});
      // Work that waits for an answer is also pressed with an answer that takes a while.
      if (!c.method.empty()) runs.push_back({&c, c.callback, true});
    }
    if (!found) runs.push_back({nullptr, std::string(a.callback), false});
  }
  return runs;
}

INSTANTIATE_TEST_SUITE_P(EveryAction, PressWindow, ::testing::ValuesIn(press_runs()),
                         [](const ::testing::TestParamInfo<PressRun> &info) {
                           const std::string name = info.param.c ? info.param.c->name : info.param.callback + "_missing";
                           return name + (info.param.slow ? "_slow" : "");
                         });

// The list itself: every callback of the window is in it or named here as one that starts no action
// (it changes only what the window shows, or its work is a page load the page table guards).
TEST(ActionList, EveryCallbackOfTheWindowIsClassified) {
  const std::set<std::string> not_actions = {"toggle_email_login", "logout", "toggle_demo_view", "navigate_entry",
                                             "nav_select", "nav_search", "toggle_hub_expanded", "toggle_quick_actions",
                                             "start_task_shortcut", "agents_page_back", "select_task_template",
                                             "set_form_value", "toggle_result_more", "ignore_text"};
  std::set<std::string> actions;
  for (const ActionCallback &a : action_callbacks()) {
    EXPECT_TRUE(actions.insert(std::string(a.callback)).second) << "twice in the list: " << a.callback;
    EXPECT_FALSE(not_actions.count(std::string(a.callback))) << a.callback;
  }
  const QMetaObject &meta = App::staticMetaObject;
  for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
    const QMetaMethod m = meta.method(i);
    if (m.methodType() != QMetaMethod::Method || m.access() != QMetaMethod::Public) continue;
    const std::string name = m.name().toStdString();
    if (name == "side_art_width_for") continue;
    EXPECT_TRUE(actions.count(name) || not_actions.count(name)) << "a callback nobody classified: " << name;
  }
}

} // namespace
} // namespace vestria
