// The shared page-load start: only the newest load of a page, within the session it began in, reaches the
// window, and the page's status line says that it loads meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "ent-app/api/session.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/app_state.h"
#include "ent-app/main/app/page_load.h"
#include "tests/common/test_support.h"

namespace vestria {
namespace {

// A load whose worker waits until the test lets it answer `value` (or fail with `value` as its text).
struct HeldLoad {
  // One HeldLoad serves one start and one answer: a second get_future() or set_value() on the same
  // promise throws std::future_error.
  std::shared_ptr<std::promise<void>> go = std::make_shared<std::promise<void>>();

  // The worker holds the future and not the promise, so it can outlive the HeldLoad that started
  // it. Destroying an unanswered promise also makes the future ready, so a test that an ASSERT
  // ends early leaves no worker waiting.
  void start(App &app, int slot, const QString &value, bool fails = false) {
    auto ready = std::make_shared<std::shared_future<void>>(go->get_future().share());
    const std::string text = value.toStdString();
    start_page_load(
        app, slot,
        [ready, fails, text]() -> std::string {
          // wait() returns even for an abandoned promise, where get() would throw.
          ready->wait();
          if (fails) throw std::runtime_error(text);
          return text;
        },
        [](App &a, const std::string &answer) { a.set_kb_status(QString::fromStdString(answer)); },
        [](App &a, const LoadFailure &failure) { a.set_kb_status(QStringLiteral("failed ") + QString::fromStdString(failure_text(failure))); });
  }
  void answer() { go->set_value(); }
};

// Lets every answer that is on its way arrive.
void settle() { test::wait_until([] { return false; }, 300); }

TEST(PageLoad, AnOlderLoadThatAnswersLastIsDropped) {
  App &app = test::fresh_app();
  struct Case {
    const char *name;
    bool older_fails;
  };
  // A late failure has to be dropped like a late answer; let through, it would replace "newer"
  // with a text that begins "failed ".
  for (const Case c : {Case{"answer", false}, Case{"failure", true}}) {
    SCOPED_TRACE(c.name);
    HeldLoad older, newer;
    older.start(app, 3, "older", c.older_fails);
    newer.start(app, 3, "newer");
    newer.answer();
    // Waiting until "newer" is shown before the older load is released fixes the order of arrival,
    // so the older one is certain to come last.
    ASSERT_TRUE(test::wait_until([&] { return app.kb_status() == "newer"; }));
    older.answer();
    // A dropped answer leaves nothing to wait for, so the test gives it the full 300 ms in which
    // it could wrongly appear.
    settle();
    EXPECT_EQ(app.kb_status(), "newer");
  }
}

TEST(PageLoad, LoadsOfOtherPagesDoNotSupersedeEachOther) {
  App &app = test::fresh_app();
  HeldLoad knowledge, health;
  knowledge.start(app, 3, "kb");
  // Slot 4 starts after slot 3 is under way. If one count of loads served all pages, this start
  // would make the knowledge load stale and "kb" would never show. Both loads write kb_status,
  // because HeldLoad's callbacks do so whatever the slot.
  health.start(app, 4, "health");
  health.answer();
  settle();
  knowledge.answer();
  ASSERT_TRUE(test::wait_until([&] { return app.kb_status() == "kb"; }));
}

TEST(PageLoad, ALoadFromAnEndedOrReplacedSessionIsDropped) {
  App &app = test::fresh_app();
  struct Case {
    const char *name;
    void (*change)();
  };
  const Case cases[] = {
      {"logout or 401", [] { app_state_lock()->clear_tenant_data(); }},
      {"another login", [] { app_state_lock()->start_session(Session{"ent_b", "t2", "乙企业", "p", "admin", {}, 1}); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    app.set_kb_status("before");
    HeldLoad load;
    load.start(app, 3, "previous tenant");
    // The session changes while the worker is held, so the load began in the earlier session and
    // answers in the later one. The temporary state lock ends with the statement inside each
    // lambda, before the answer is released.
    c.change();
    load.answer();
    settle();
    // Only the old tenant's text is ruled out, since the status line may rightly hold the loading
    // text or a cleared value by now.
    EXPECT_NE(app.kb_status(), "previous tenant");
  }
  // The second case leaves a session started in the shared state, so it is ended here for the
  // tests that follow.
  app_state_lock()->clear_tenant_data();
}

TEST(PageLoad, TheStatusLineSaysThePageIsLoading) {
  App &app = test::fresh_app();
  struct Case {
    int slot;
    // A pointer to the getter lets each row name the status line that its slot writes.
    QString (App::*status)() const;
    const char *text;
  };
  const Case cases[] = {
      {0, &App::cockpit_source, "正在读取企业端接口…"},
      {1, &App::agents_status, "正在读取 /api/ent/agents …"},
      {2, &App::workflow_status, "正在读取 /api/ent/workflows …"},
      {3, &App::kb_status, "正在读取 /api/ent/kb/list …"},
      {4, &App::kb_health_status, "正在读取 /api/ent/kb/health/scans …"},
      {5, &App::perf_status, "正在读取 /api/ent/agents/performance …"},
      {6, &App::decisions_status, "正在读取 /api/ent/decisions …"},
      {7, &App::solutions_status, "正在读取 /api/ent/solutions/ …"},
      {8, &App::members_status, "正在读取 /api/ent/members …"},
  };
  for (const Case &c : cases) {
    HeldLoad load;
    load.start(app, c.slot, "done");
    // Nothing is waited for here: the text has to be set before start_page_load returns. The
    // worker is still held, so no answer can have replaced it.
    EXPECT_EQ((app.*c.status)(), QString::fromUtf8(c.text)) << c.slot;
    load.answer();
  }
  settle();
  // The demo view keeps its sample watermark line while the cockpit reloads.
  app.set_demo_view(true);
  // Slot 0 replaced this same line in the table above; with the demo view on, a load has to leave
  // it alone.
  app.set_cockpit_source("示例");
  HeldLoad cockpit;
  cockpit.start(app, 0, "done");
  EXPECT_EQ(app.cockpit_source(), "示例");
  cockpit.answer();
  settle();
}

// A row that counts its copies: a 10,000-row answer copied on the UI thread holds its frames.
struct CountedRow {
  // Atomic, because a copy could be made on the worker as well as on the UI thread.
  static inline std::atomic<int> copies{0};
  std::string name;
  explicit CountedRow(std::string n) : name(std::move(n)) {}
  CountedRow(const CountedRow &other) : name(other.name) { ++copies; }
  // Declaring the copy operations suppresses the implicit moves, so they are declared again. They
  // must stay noexcept: a growing std::vector copies its elements when their move may throw, and
  // emplace_back in the worker would then raise the count.
  CountedRow(CountedRow &&) noexcept = default;
  CountedRow &operator=(const CountedRow &other) {
    name = other.name;
    ++copies;
    return *this;
  }
  CountedRow &operator=(CountedRow &&) noexcept = default;
  QVariant to_variant() const { return QVariantMap{{QStringLiteral("name"), QString::fromStdString(name)}}; }
};

TEST(PageLoad, AnAnswersRowsReachTheListUncopied) {
  App &app = test::fresh_app();
  struct Snapshot {
    std::vector<CountedRow> rows;
  };
  using Outcome = std::variant<Snapshot, LoadFailure>;
  CountedRow::copies = 0;
  start_page_load(
      app, 3,
      [] {
        Snapshot s;
        for (const char *name : {"a", "b", "c"}) s.rows.emplace_back(name);
        return Outcome{std::move(s)};
      },
      [](App &a, Outcome outcome) {
        // The rows are moved at each hand-over: into the variant, into apply_outcome and into the
        // list. One std::move left out would copy all three rows and make the count 3.
        apply_outcome(a, std::move(outcome), [](App &shown, Snapshot s) { shown.set_kb_docs(std::move(s.rows)); },
                      [](App &, const LoadFailure &) {});
      },
      [](App &, const LoadFailure &) {});
  ASSERT_TRUE(test::wait_until([&] { return app.kb_docs_model()->length() == 3; }));
  EXPECT_EQ(app.kb_docs_model()->row(2).toMap().value("name").toString(), "c");
  // Checked after a row has been read back, so copies made by reading would count too.
  EXPECT_EQ(CountedRow::copies.load(), 0);
  app.set_kb_docs(QVariantList());
}

} // namespace
} // namespace vestria
