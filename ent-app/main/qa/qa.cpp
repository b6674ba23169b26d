/*
 * Drives the program through a named scenario without user input and reports progress as lines on
 * standard output. qa_autorun sizes the window, then either watches the state or opens the
 * workspace and hands the name to apply_scenario. Its later steps run on the UI thread, after a
 * fixed delay (`later`) or once a polled condition holds (`when`). The "cycles" scenario chains
 * run_cycle and log_in_then through a process-wide queue fed from standard input, while "approve"
 * builds an action text on a worker and triggers it on the UI thread.
 */
#include "ent-app/main/qa/qa.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QStringDecoder>
#include <QTimer>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <unistd.h>

#include "common/qtext.h"
#include "ent-app/api/login.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/page_fetch.h"
#include "ent-app/main/app/pages.h"
#include "ent-app/main/app/platform_call.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/app/ui_thread.h"
#include "ent-app/main/pages/cockpit/demo_view.h"
#include "ent-app/main/pages/results/export.h"
#include "ent-app/main/pages/tasks/tasks.h"
#include "ent-app/main/pages/workflows/run_query.h"

namespace vestria {
namespace {

// The toolkit's own limit for a window side; larger requests would overflow its int sizes.
constexpr double kMaxWindowSide = (1 << 24) - 1;

// An outside tool reads these lines through a pipe: each one must leave at once.
void print_line(const std::string &line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  // Standard output is fully buffered on a pipe, so without the flush lines would pile up in the
  // buffer.
  std::fflush(stdout);
}

// A single-shot step on the UI thread that runs only while the window is there.
void later(int ms, const WeakWindow &weak, std::function<void(App &)> step) {
  // The timer has no context object; the weak handle alone keeps the step from running on a window
  // that is gone.
  QTimer::singleShot(ms, [weak, step = std::move(step)] {
    if (App *app = weak.upgrade()) step(*app);
  });
}

// Runs `step` once `ready` holds (checked every 100 ms); after `limit_ms` without it, says which wait ran out
// and ends the program with status 1.
void when(const char *what, const WeakWindow &weak, std::function<bool(const App &)> ready,
          std::function<void(App &)> step, int limit_ms = 60000) {
  // The application owns the timer, so one still waiting at exit goes with it. `what` is kept as a
  // bare pointer and must outlive the wait; the callers pass string literals.
  auto *timer = new QTimer(QCoreApplication::instance());
  QElapsedTimer waited;
  waited.start();
  // `waited` is copied in already running, so each tick measures from the call of `when`. The
  // first check comes after 100 ms and not within the call, so steps that call `when` again do not
  // nest on the stack.
  QObject::connect(timer, &QTimer::timeout, timer, [timer, what, weak, ready, step, limit_ms, waited] {
    App *app = weak.upgrade();
    if (app == nullptr) {
      // A window that is gone ends the wait quietly, with no timeout line and no exit status.
      // deleteLater is used because this code runs inside the timer's own signal.
      timer->deleteLater();
      return;
    }
    // Checked before the time limit, so a condition that holds at the last tick still counts.
    if (ready(*app)) {
      timer->deleteLater();
      step(*app);
    } else if (waited.elapsed() > limit_ms) {
      timer->deleteLater();
      print_line(std::string("QA-CYCLE timeout ") + what);
      QCoreApplication::exit(1);
    }
  });
  timer->start(100);
}

// A non-object, a missing key and a value that is not a string all give the empty text, so callers
// cannot tell them from a real empty string. The type test comes before get, which throws on a
// mismatch.
std::string text_member(const nlohmann::json &obj, const char *key) {
  if (!obj.is_object()) return {};
  const auto it = obj.find(key);
  return (it != obj.end() && it->is_string()) ? it->get<std::string>() : std::string();
}

// The result is above zero even without a window, so qa_autorun can divide by it.
qreal scale_of(const QQuickWindow *window) {
  return window != nullptr && window->devicePixelRatio() > 0 ? window->devicePixelRatio() : 1.0;
}

// Window sizes are in logical units: 1720 x 720 at scale 2 is reported as 3440 x 1440.
QSize physical_size(const QQuickWindow *window) {
  return window != nullptr ? window->size() * scale_of(window) : QSize(0, 0);
}

void start_qa_approve(App &app) {
  start_platform_job(
      app, [] { return qa_approve_worker(); },
      [](App &a, const QaApprove &approve) {
        const std::optional<std::string> &action = approve.action;
        if (!action) {
          print_line("QA-APPROVE none");
          return;
        }
        // Printed before the action is triggered: the line tells which action was chosen, not that
        // it succeeded.
        print_line("QA-APPROVE " + *action);
        a.result_action(to_qstring(*action));
      },
      [](App &, const LoadFailure &) { print_line("QA-APPROVE none"); });
}

// A page's first load of the session is through once its status line no longer says it is loading.
bool page_loaded(const App &app, const Page &page) {
  // A page without a status property has nothing to watch and counts as loaded at once.
  if (page.status_property.empty()) return true;
  const QString status = app.property(std::string(page.status_property).c_str()).toString();
  // Any other text ends the wait, an error message included: the test is that loading is over, not
  // that it went well.
  return status != QString::fromUtf8(page.loading_text.data(), static_cast<qsizetype>(page.loading_text.size()));
}

// One login cycle of "cycles": the demo login (pressed again while the platform is away), every page of the
// table opened and loaded (a page that ended the session logs in again first), logout.
void run_cycle(const WeakWindow &weak, int cycle, std::size_t next_page);

// Lines read but not yet run: a cycle starts once the one before it is back at the login screen.
struct CycleQueue {
  // Also the number of the current cycle in the "at-login" line; the first cycle is 1.
  int started = 0;
  int waiting = 0;
  // Set by start_next_cycle and cleared once logout has reached the login screen.
  bool running = false;
};
CycleQueue &cycle_queue() {
  // Allocated once and not deleted, so callbacks that run late in the program's exit still find
  // it.
  static CycleQueue *queue = new CycleQueue;
  return *queue;
}
void start_next_cycle(const WeakWindow &weak) {
  CycleQueue &queue = cycle_queue();
  // Called both when lines arrive and when a cycle ends, so whichever comes last starts the next
  // one. Three lines at once start cycle 1 and leave two waiting; each logout then takes one more.
  if (queue.running || queue.waiting == 0) return;
  --queue.waiting;
  queue.running = true;
  run_cycle(weak, ++queue.started, 0);
}

// Waits for the login key, presses the demo login, then waits for its result. Reaching the
// workspace resumes the cycle at `next_page`; a refusal starts over after 500 ms, with no limit on
// the number of tries. Only a single wait of more than 180 s ends the program.
void log_in_then(const WeakWindow &weak, int cycle, std::size_t next_page) {
  // A press while the last one's key is still held is ignored, as a double click is: wait for the key.
  const auto key_free = [](const App &a) { return !a.busy_actions().contains(QStringLiteral("login")); };
  when("login key", weak, key_free, [weak, cycle, next_page](App &app) {
    app.login_demo();
    // start_login raises login_busy before its request goes out, so an idle login screen here
    // means that the attempt is over.
    when(
        "login", weak, [](const App &a) { return a.screen() == ScreenId::Workspace || !a.login_busy(); },
        [weak, cycle, next_page](App &a) {
          if (a.screen() == ScreenId::Workspace) {
            run_cycle(weak, cycle, next_page);
            return;
          }
          print_line("QA-CYCLE login refused");
          later(500, weak, [weak, cycle, next_page](App &) { log_in_then(weak, cycle, next_page); });
        },
        180000);
  }, 180000);
}

// Each call takes one step and passes its progress on in `next_page`. With three pages, calls 0 to
// 2 each open a page and call 3 logs out. The screen is checked first, so a session lost on the
// way is replaced before the next step.
void run_cycle(const WeakWindow &weak, int cycle, std::size_t next_page) {
  App *app = weak.upgrade();
  if (app == nullptr) return;
  if (app->screen() != ScreenId::Workspace) {
    log_in_then(weak, cycle, next_page);
    return;
  }
  if (next_page < page_table().size()) {
    // The wait below holds this reference after the function has returned, so it must name an
    // entry that outlives the call.
    const Page &page = page_table()[next_page];
    app->set_page_index(page.index);
    refresh_page(*app, page.index);
    print_line("QA-CYCLE page " + std::to_string(page.index));
    // Leaving the workspace ends the wait too. The next call then logs in again and goes on with
    // the following page; the page that ended the session is not opened a second time in this
    // cycle.
    when(
        "page", weak, [&page](const App &a) { return a.screen() != ScreenId::Workspace || page_loaded(a, page); },
        [weak, cycle, next_page](App &) { run_cycle(weak, cycle, next_page + 1); }, 180000);
    return;
  }
  app->logout();
  when(
      "logout", weak, [](const App &a) { return a.screen() == ScreenId::Login && !a.login_busy(); },
      [weak, cycle](App &) {
        print_line("QA-CYCLE at-login " + std::to_string(cycle));
        // Must come before start_next_cycle, which returns at once while a cycle is marked as
        // running.
        cycle_queue().running = false;
        start_next_cycle(weak);
      });
}

// "cycles": each line on standard input runs one login cycle; the end of the input ends the program.
void read_cycle_commands(const WeakWindow &weak) {
  auto *notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, QCoreApplication::instance());
  // Holds an unfinished line between reads. It is shared because the handler is a const closure
  // that could not change a string of its own.
  auto pending = std::make_shared<std::string>();
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, pending, weak] {
    char buffer[256];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // End of input and a read error both end the program with status 0, even in the middle of a
    // cycle. The notifier is switched off first, since a descriptor at its end stays readable and
    // would signal again.
    if (got <= 0) {
      notifier->setEnabled(false);
      QCoreApplication::exit(0);
      return;
    }
    pending->append(buffer, static_cast<std::size_t>(got));
    // Only the newlines count, whatever the lines say. "a\nb" adds one cycle and keeps "b" until
    // its own newline arrives.
    for (std::size_t end; (end = pending->find('\n')) != std::string::npos;) {
      pending->erase(0, end + 1);
      ++cycle_queue().waiting;
    }
    start_next_cycle(weak);
  });
}

// "watch": the program runs as without QA mode (the stored login's restore included), and each change of the
// screen, the login state or the login screen's message is told as a line
// "QA-STATE screen=<login|workspace|splash> logged_in=<0|1> message=<text>".
void watch_state(App &app) {
  // One closure serves all three signals and the first call below. Several signals can report the
  // same state, so a line is printed only when it differs from the last one.
  const auto tell = [weak = WeakWindow(app)] {
    App *a = weak.upgrade();
    if (a == nullptr) return;
    static const char *const names[] = {"login", "workspace", "splash"};
    const int screen = a->screen();
    // The index is the screen's number, so the order of `names` must follow the values of
    // ScreenId; a number outside 0 to 2 prints "?".
    const std::string line = std::string("QA-STATE screen=") + (screen >= 0 && screen <= 2 ? names[screen] : "?") +
                             " logged_in=" + (a->logged_in() ? "1" : "0") + " message=" +
                             one_line(a->login_message().toStdString());
    // Static, so the copies of the closure held by the three connections compare with the same
    // last line.
    static std::string last;
    if (line != last) print_line(last = line);
  };
  QObject::connect(&app, &App::screen_changed, &app, tell);
  QObject::connect(&app, &App::logged_in_changed, &app, tell);
  QObject::connect(&app, &App::login_message_changed, &app, tell);
  // Tells the state at the start, before any signal has come.
  tell();
}

// Runs with the workspace already on screen, so the login scenarios switch back themselves. Steps
// given to `later` rely on fixed delays counted from now, while "cycle" and "cycles" wait for real
// conditions. An unknown name ends at the cockpit page.
void apply_scenario(App &app, const QString &scenario, const WeakWindow &weak) {
  if (scenario == QStringLiteral("wf")) {
    app.set_page_index(PageId::Workflows);
    app.set_run_query_id(QStringLiteral("run_seed_wait01"));
    later(2600, weak, [](App &a) { start_run_query(a, QStringLiteral("run_seed_wait01")); });
  } else if (scenario == QStringLiteral("dl")) {
    app.set_page_index(PageId::Agents);
    later(5000, weak, [](App &a) { start_load_latest_run(a); });
    static constexpr std::array<const char *, 4> kFormats{"md", "json", "txt", "csv"};
    for (std::size_t i = 0; i < kFormats.size(); ++i) {
      const std::string format = kFormats[i];
      // The exports start 9, 12, 15 and 18 s after the scenario does, behind the run load begun at
      // 5 s and spaced so that each has 3 s before the next.
      later(9000 + 3000 * static_cast<int>(i), weak, [format](App &a) {
        print_line("QA-DL " + format);
        export_result(a, to_qstring(format));
      });
    }
  } else if (scenario == QStringLiteral("demo")) {
    app.set_page_index(PageId::Cockpit);
    later(2500, weak, [](App &a) { fill_demo_view(a); });
  } else if (scenario == QStringLiteral("skins")) {
    app.navigate_entry(QStringLiteral("nav-settings"));
    app.set_hub_expanded(false);
  } else if (scenario == QStringLiteral("login")) {
    app.set_screen(ScreenId::Login);
    app.set_email_login_visible(true);
    app.set_access_code(QString());
    app.set_login_error_field(kAccessCodeField);
  } else if (scenario == QStringLiteral("drawer")) {
    app.set_page_index(PageId::Cockpit);
    app.set_hub_expanded(true);
  } else if (scenario == QStringLiteral("result")) {
    app.set_page_index(PageId::Agents);
    later(6000, weak, [](App &a) { start_load_latest_run(a); });
  } else if (scenario == QStringLiteral("approve")) {
    later(9000, weak, [](App &a) {
      a.set_page_index(PageId::Workflows);
      refresh_page(a, PageId::Workflows);
    });
    later(13000, weak, [](App &a) { start_qa_approve(a); });
  } else if (scenario == QStringLiteral("loginerr")) {
    app.set_screen(ScreenId::Login);
    app.set_email_login_visible(true);
    app.set_login_error_field(kEmailField);
    app.set_email_error(QStringLiteral("MISSING_INPUT: email is required（示例：把 hint 原文显示在字段下方）"));
  } else if (scenario == QStringLiteral("cycle")) {
    // A whole session and the program's end, for a run whose exit status counts (the sanitized tree's leak
    // check): the demo login, a page loaded, logout, quit.
    app.set_screen(ScreenId::Login);
    app.login_demo();
    // Unlike in "cycles", a refused login is not tried again: the wait runs out after 60 s and the
    // program ends with status 1.
    when(
        "login", weak, [](const App &a) { return a.logged_in() && a.screen() == ScreenId::Workspace; },
        [weak](App &a) {
          print_line("QA-CYCLE signed in");
          a.set_page_index(PageId::Agents);
          refresh_page(a, PageId::Agents);
          // An error text ends the wait as rows do; the line below then reports the rows there
          // are, possibly 0.
          when(
              "page", weak, [](const App &p) { return !p.agents().isEmpty() || !p.agents_list_error().isEmpty(); },
              [](App &p) {
                print_line("QA-CYCLE page agents rows=" + std::to_string(p.agents().size()));
                p.logout();
                print_line(std::string("QA-CYCLE signed out ") + (p.logged_in() ? "no" : "yes"));
                // Quits from a later turn of the event loop, after this step and the timer
                // callback around it have returned.
                QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
              });
        });
  } else if (scenario == QStringLiteral("cycles")) {
    // Login cycles for an outside tool that measures the program at the login screen between them.
    app.set_screen(ScreenId::Login);
    read_cycle_commands(weak);
  } else if (scenario == QStringLiteral("demo-hint")) {
    app.set_screen(ScreenId::Login);
    app.set_email_login_visible(false);
    app.set_login_error_field(kNoErrorField);
  } else {
    app.set_page_index(PageId::Cockpit);
  }
}

} // namespace

// "+3440" gives 3440, while "++1", "-1", "12px" and a lone "+" give nullopt.
std::optional<std::uint32_t> parse_qa_size(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  // from_chars alone would take a "-" or "+" here.
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  std::uint32_t value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Digits alone can still be too large: "4294967296" is one past the 32-bit range and is refused,
  // not wrapped.
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<QString> qa_env_text(const char *name) {
  const char *raw = std::getenv(name);
  if (raw == nullptr) return std::nullopt;
  QStringDecoder decode(QStringDecoder::Utf8);
  const QString text = decode(QByteArrayView(raw));
  // The decoder converts only when its result is turned into a QString, so the error can be asked
  // for only after `text` exists.
  if (decode.hasError()) return std::nullopt;
  return text;
}

std::uint32_t qa_size_from_env(const char *name, std::uint32_t fallback) {
  const std::optional<QString> text = qa_env_text(name);
  if (!text) return fallback;
  // A variable that is set but empty also ends here with the fallback, as the empty text is no
  // number.
  return parse_qa_size(text->toStdString()).value_or(fallback);
}

std::string qa_scale_text(double scale) {
  char buffer[64];
  // The narrowing to float keeps the text short: 4/3 prints as "1.3333334", where a double would
  // give some seventeen digits.
  const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(scale));
  return ec == std::errc() ? std::string(buffer, ptr) : std::string("1");
}

std::string qa_size_text(QSize size) {
  return "QSize(" + std::to_string(size.width()) + ", " + std::to_string(size.height()) + ")";
}

// A first pending task t1 of workflow run w1, with a listed run r9 for w1, gives
// "approve:t1|r9|w1". If no listed run matches, w1 fills both places: "approve:t1|w1|w1". Tasks
// after the first are not looked at.
std::optional<std::string> qa_approve_action(const ApiResult &pending, const ApiResult &runs) {
  std::map<std::string, std::string> run_of_workflow;
  if (runs.ok() && runs.value().is_object()) {
    const auto it = runs.value().find("runs");
    if (it != runs.value().end() && it->is_array()) {
      for (const auto &run : *it) {
        const std::string workflow_run = text_member(run, "workflow_run_id");
        const std::string run_id = text_member(run, "run_id");
        // Of several runs with the same workflow run id, the one listed last stays.
        if (!workflow_run.empty() && !run_id.empty()) run_of_workflow[workflow_run] = run_id;
      }
    }
  }
  if (!pending.ok() || !pending.value().is_object()) return std::nullopt;
  const auto it = pending.value().find("pending");
  if (it == pending.value().end() || !it->is_array() || it->empty()) return std::nullopt;
  const auto &first = it->front();
  // In the pending list "run_id" is the workflow run; in the runs list the same key is the task
  // run.
  const std::string workflow_run = text_member(first, "run_id");
  const std::string task_id = text_member(first, "task_id");
  const auto found = run_of_workflow.find(workflow_run);
  const std::string task_run = found != run_of_workflow.end() ? found->second : workflow_run;
  return "approve:" + task_id + "|" + task_run + "|" + workflow_run;
}

QaApprove qa_approve_worker() {
  // Both are always sent; a failed run list only leaves the map empty.
  static constexpr std::array<std::string_view, 2> kPaths{"/api/ent/workflow/tasks/pending",
                                                          "/api/ent/task-runs?limit=100"};
  const std::vector<ApiResult> answers = fetch_in_order(kPaths);
  // The positions follow kPaths: the pending tasks first, then the runs.
  QaApprove out{qa_approve_action(answers.at(0), answers.at(1)), {}};
  // Both answers are noted, whether or not they led to an action.
  for (const ApiResult &answer : answers) out.session_end.note(answer);
  return out;
}

void qa_autorun(const QString &scenario, const WeakWindow &weak, QPointer<QQuickWindow> window) {
  App *app = weak.upgrade();
  if (app == nullptr) return;
  const std::uint32_t width = qa_size_from_env("VESTRIA_QA_W", 3440);
  const std::uint32_t height = qa_size_from_env("VESTRIA_QA_H", 1440);
  if (window) {
    const qreal scale = scale_of(window);
    // The requested size is in physical pixels and resize takes logical ones: 3440 at scale 2
    // becomes 1720. The cap is applied before rounding, so 4294967295 at scale 1 becomes 16777215
    // and still fits an int.
    window->resize(qRound(std::min(width / scale, kMaxWindowSide)), qRound(std::min(height / scale, kMaxWindowSide)));
  }
  // Watching must not touch the screen, as it reports what the program does by itself; the other
  // scenarios start from the workspace.
  if (scenario == QStringLiteral("watch")) {
    watch_state(*app);
  } else {
    app->set_screen(ScreenId::Workspace);
    apply_scenario(*app, scenario, weak);
  }

  // Comes after the scenario's immediate part, while its delayed steps are still ahead. In "watch"
  // the first QA-STATE line is therefore out before this one.
  print_line("QA-ENT-READY " + scenario.toStdString() + " size=" + qa_size_text(physical_size(window)) +
             " scale=" + qa_scale_text(scale_of(window)));
  // Reports the size again after 5 s, as the window system may settle on another size than the one
  // just asked for.
  later(5000, weak, [window](App &) {
    if (window) print_line("QA-ENT-LATER size=" + qa_size_text(physical_size(window)));
  });
}

} // namespace vestria
