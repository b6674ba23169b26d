// Every page builder fed 10,000-row answers, against nlohmann-json parsing the same text (median of 7 runs each).
// The answers are the sample platform's own, their lists grown to 10,000 rows (an output text to 10,000 lines),
// so every field a builder reads is there in the shape the platform sends. The builder includes the conversion
// to the window's row lists, since that is what a load hands to the page.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <QStringList>
#include <QVariantMap>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "common/qtext.h"
#include "ent-app/main/app/row_list.h"
#include "ent-app/main/pages/agents/agents.h"
#include "ent-app/main/pages/cockpit/cockpit.h"
#include "ent-app/main/pages/decisions/decisions.h"
#include "ent-app/main/pages/health/health.h"
#include "ent-app/main/pages/knowledge/knowledge.h"
#include "ent-app/main/pages/members/members.h"
#include "ent-app/main/pages/performance/performance.h"
#include "ent-app/main/pages/settings/settings.h"
#include "ent-app/main/pages/solutions/solutions.h"
#include "ent-app/main/pages/tasks/tasks.h"
#include "ent-app/main/pages/workflows/run_query.h"
#include "ent-app/main/pages/workflows/workflows.h"
#include "tests/sample_platform/sample_platform.h"

namespace {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;
using vestria::ApiResult;

// Also caps what write_texts puts in a file, so a list that ends up longer is cut back to this
// many rows there.
constexpr std::size_t kRows = 10000;

// Calls `f` seven times, so `f` must be repeatable; whatever its last call leaves behind stays for
// the caller. An odd number of runs makes the middle element, t[3] after sorting, the time of a
// real run rather than an average of two.
double median_ms(const std::function<void()> &f) {
  std::vector<double> t;
  for (int i = 0; i < 7; ++i) {
    const auto a = Clock::now();
    f();
    t.push_back(std::chrono::duration<double, std::milli>(Clock::now() - a).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

// Lists of `v` (its own and those of objects below it) grown to kRows elements by repeating theirs; an
// "output" text to kRows lines; a "steps" object to kRows members.
void grow(json &v, int depth = 0) {
  // The answer itself is depth 0, so objects down to depth 3 are worked on. Only object members
  // are followed: a list inside a list's element keeps its length, and an answer that is itself an
  // array is left as it is.
  if (!v.is_object() || depth > 3) return;
  for (auto it = v.begin(); it != v.end(); ++it) {
    json &m = it.value();
    // An empty list stays empty, having no element to repeat.
    if (m.is_array() && !m.empty()) {
      // The length is taken before the loop because the array grows inside it. With 3 elements,
      // index 3 repeats element 0 and index 4 element 1, so the original order cycles.
      const std::size_t n = m.size();
      for (std::size_t i = n; i < kRows; ++i) m.push_back(m[i % n]);
    } else if (it.key() == "output" && m.is_string()) {
      const std::string text = m.get<std::string>();
      std::vector<std::string> lines;
      for (std::size_t a = 0, b; a < text.size(); a = b + 1) {
        // The clamp turns "not found" into the end of the text, so a last line without a newline
        // is kept and the next start lies past the end. "a\n\nb" gives "a" (0 to 1), skips the
        // empty line at 2, then gives "b" (3 to 4).
        b = std::min(text.find('\n', a), text.size());
        if (b > a) lines.push_back(text.substr(a, b - a));
      }
      std::string out;
      // The check for no lines guards the modulo against zero: a text that is empty or only
      // newlines becomes an empty string.
      for (std::size_t i = 0; i < kRows && !lines.empty(); ++i) out += lines[i % lines.size()] + "\n";
      m = out;
    } else if (it.key() == "steps" && m.is_object() && !m.empty()) {
      std::vector<json> steps;
      for (auto &s : m.items()) steps.push_back(s.value());
      json grown = json::object();
      char key[32];
      for (std::size_t i = 0; i < kRows; ++i) {
        // Object members are kept sorted by key, so the zero padding makes key order the same as
        // step order: "00002_step" comes before "00010_step". Five digits cover the highest index,
        // 9999.
        std::snprintf(key, sizeof key, "%05zu_step", i);
        grown[key] = steps[i % steps.size()];
      }
      // The original step keys are gone after this; only their values live on, repeated under the
      // numbered keys.
      m = std::move(grown);
    } else if (m.is_object()) {
      grow(m, depth + 1);
    }
  }
}

// The row lists a build hands to the window: turned into the maps a view reads, and kept when the bench asks for
// the rows' texts (BENCH_TEXTS_DIR).
std::vector<QVariantList> *g_shown = nullptr;

// Takes over the row list and frees it on return. The conversion runs whether or not the lists are
// kept, so its cost is part of every timed build that calls this.
void shown(std::unique_ptr<vestria::RowList> rows) {
  QVariantList list = rows->to_list();
  if (g_shown != nullptr) g_shown->push_back(std::move(list));
}

// The texts of a page's longest list, one row a line, a row's texts (its text and number fields in key order)
// split by tabs: what the list floor shows for that page.
bool write_texts(const std::vector<QVariantList> &lists, const std::string &path) {
  // Stays null when the build showed no list, as for the cases that only make line items; the file
  // is then written empty. Of lists with equal length the first one wins.
  const QVariantList *longest = nullptr;
  for (const QVariantList &l : lists)
    if (longest == nullptr || l.size() > longest->size()) longest = &l;
  std::FILE *out = std::fopen(path.c_str(), "w");
  if (out == nullptr) return false;
  // A list grown at two depths has more rows than the program is sent: its first kRows are what the page shows.
  const QVariantList rows = longest != nullptr ? longest->mid(0, static_cast<qsizetype>(kRows)) : QVariantList();
  for (const QVariant &row : rows) {
    QStringList texts;
    const QVariantMap fields = row.toMap();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
      // Other field types, such as booleans and nested lists, are left out of the row.
      const int type = it.value().typeId();
      if (type != QMetaType::QString && type != QMetaType::Int && type != QMetaType::Double &&
          type != QMetaType::LongLong)
        continue;
      QString text = it.value().toString();
      // Tabs separate the texts and newlines the rows, so either one inside a text would split it
      // in two.
      text.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
      // Empty texts are dropped, so columns need not line up between rows. A row without any text
      // still writes an empty line, which keeps one line per row.
      if (!text.isEmpty()) texts.push_back(text);
    }
    std::fprintf(out, "%s\n", texts.join(QLatin1Char('\t')).toUtf8().constData());
  }
  // Closing flushes what is still buffered, so a write that fails at that point also counts as a
  // failure.
  return std::fclose(out) == 0;
}

// Any method other than "GET" is sent as a POST with `body` as JSON.
struct Request {
  std::string method, path, body;
  bool grown = true;  // false: the answer as the platform sends it
};

// `build` gets one answer per request, in the order of `requests`, and picks them by index, so the
// two must be changed together. The answers are const because the timed runs all build from the
// same ones. `name` labels the figure and is also the file name of the texts.
struct Case {
  const char *name;
  std::vector<Request> requests;
  std::function<void(const std::vector<ApiResult> &)> build;
};

std::vector<Request> gets_all(std::span<const std::string_view> paths) {
  std::vector<Request> r;
  for (std::string_view p : paths) r.push_back({"GET", std::string(p), {}});
  return r;
}

// Lets a case list its paths inline, as literals or named constants. The views need to last only
// for this call, since gets_all copies each path into its request.
template <typename... Path>
std::vector<Request> gets(Path... paths) {
  const std::array<std::string_view, sizeof...(paths)> all{std::string_view(paths)...};
  return gets_all(all);
}

std::vector<Case> cases() {
  using namespace vestria;
  std::vector<Case> all;
  all.push_back({"cockpit", gets_all(kCockpitPaths), [](const auto &a) {
                   const CockpitSnapshot s = build_cockpit_snapshot(a);
                   shown(rows_of(s.recent_runs));
                   shown(rows_of(s.duty_agents));
                 }});
  all.push_back({"agents", gets("/api/ent/agents"), [](const auto &a) {
                   std::vector<AgentRow> rows;
                   // main fills the answers with parsed JSON and stops at a failed request, so the
                   // value is read without checking for an error first.
                   for (const AgentSummary &s : agents_from_answer(a[0].value())) rows.push_back(agent_row_from(s));
                   shown(rows_of(rows));
                 }});
  all.push_back({"templates", gets("/api/ent/agents/agt-sales/tasks"), [](const auto &a) {
                   std::vector<TaskTemplateRow> rows;
                   for (const TaskTemplate &t : templates_from_answer(a[0].value())) rows.push_back(template_row_from(t));
                   shown(rows_of(rows));
                 }});
  // The newest run's detail and its artifacts, as the result page shows them.
  all.push_back({"latest run", gets("/api/ent/task-runs/run-20260307-0941", "/api/ent/task-runs/run-20260307-0941/artifacts"),
                 [](const auto &a) {
                   // The answer has to hold "run": this lookup has no fallback, unlike the one for
                   // "output" below, which falls back to an empty text.
                   const json &run = a[0].value()["run"];
                   (void)format_run_meta(run);
                   (void)run_mode_badge(run);
                   (void)artifacts_from_answer(a[1].value(), "http://127.0.0.1:1");
                   (void)line_items(latest_output_lines(run.value("output", std::string())));
                 }});
  all.push_back({"results", {{"POST", "/api/ent/agents/agt-sales/tasks/sales_weekly/run", R"({"inputs":{"week":"2026-03-02 至 03-08"}})"}},
                 [](const auto &a) {
                   const RunOutcome o = interpret_run_answer(a[0]);
                   // Any other outcome builds no lines, and the figure would then cover the
                   // interpretation alone.
                   if (const auto *r = std::get_if<TaskRunResult>(&o)) (void)line_items(r->lines);
                 }});
  // Shared by the two cases below, which send the same requests and differ only in which answers
  // are grown.
  auto workflows = [](const auto &a) {
    const WorkflowsOutcome o = build_workflows(a);
    if (const auto *s = std::get_if<WorkflowsSnapshot>(&o)) {
      shown(rows_of(s->flows));
      shown(rows_of(s->approvals));
    }
  };
  std::vector<Request> flows = gets_all(kWorkflowsPaths);
  // Only the first answer is grown here, and the pending approvals case does the reverse, so each
  // figure shows the cost of one side. The indexes need kWorkflowsPaths to have at least three
  // entries.
  flows[1].grown = flows[2].grown = false;
  all.push_back({"workflows", flows, workflows});
  std::vector<Request> pending = gets_all(kWorkflowsPaths);
  pending[0].grown = false;
  all.push_back({"pending approvals", pending, workflows});
  all.push_back({"run query", gets("/api/ent/workflow/run/wfr-long"), [](const auto &a) {
                   (void)line_items(run_query_lines(a[0].value(), "wfr-long"));
                 }});
  all.push_back({"knowledge", {{"GET", "/api/ent/kb/list", {}}, {"POST", "/api/ent/kb/search", R"({"query":"报销","top_k":8})"}},
                 [](const auto &a) {
                   // The answer is const, so wrapping it in the optional copies it, and that copy
                   // is part of the timed build.
                   const KbOutcome o = build_kb_outcome(a[0], std::optional<ApiResult>(a[1]));
                   if (const auto *s = std::get_if<KbSnapshot>(&o)) {
                     shown(rows_of(s->docs));
                     shown(rows_of(s->hits));
                   }
                 }});
  all.push_back({"health", gets("/api/ent/kb/health/scans"), [](const auto &a) {
                   const KbHealthOutcome o = kb_health_outcome(a[0]);
                   if (const auto *s = std::get_if<KbHealthSnapshot>(&o)) shown(rows_of(s->rows));
                 }});
  all.push_back({"decisions", gets("/api/ent/decisions", "/api/ent/decisions/pending-approvals"), [](const auto &a) {
                   const DecisionsOutcome o = decisions_outcome(a[0], a[1]);
                   if (const auto *s = std::get_if<DecisionsSnapshot>(&o)) {
                     shown(rows_of(s->entries));
                     shown(rows_of(s->approvals));
                   }
                 }});
  all.push_back({"performance", gets(kPerformancePath, kRankingPath), [](const auto &a) {
                   const PerformanceOutcome o = performance_outcome(a);
                   if (const auto *s = std::get_if<PerformanceSnapshot>(&o)) shown(rows_of(s->ranking));
                 }});
  all.push_back({"members", gets(kMembersPath, kOrgOverviewPath), [](const auto &a) {
                   const MembersOutcome o = members_outcome(a);
                   if (const auto *s = std::get_if<MembersSnapshot>(&o)) {
                     shown(rows_of(s->member_entries));
                     shown(rows_of(s->org_stats));
                   }
                 }});
  all.push_back({"solutions", gets(kSolutionsPath, kSolutionCategoriesPath), [](const auto &a) {
                   const SolutionsOutcome o = solutions_outcome(a, "");
                   if (const auto *s = std::get_if<SolutionsSnapshot>(&o)) {
                     shown(rows_of(s->entries));
                     shown(rows_of(s->categories));
                   }
                 }});
  // One object without lists: the figure is that of a small answer.
  all.push_back({"settings health", gets(kSettingsHealthPath), [](const auto &a) {
                   // Made anew in each run; inputs not set here keep their defaults.
                   SettingsInputs in;
                   in.health = a[0];
                   in.base_url = "http://127.0.0.1:1";
                   shown(rows_of(build_settings_info(in, "/tmp").items));
                 }});
  return all;
}

} // namespace

// With BENCH_TEXTS_DIR set, no figures: each case's row texts into BENCH_TEXTS_DIR/<case>.tsv instead.
int main() {
  const char *texts_dir = std::getenv("BENCH_TEXTS_DIR");
  vestria::sample::SamplePlatform platform;
  if (platform.start() <= 0) {
    std::fprintf(stderr, "sample platform did not start\n");
    return 1;
  }
  // Declared after the platform, so it is destroyed before the server it talks to.
  httplib::Client client("127.0.0.1", platform.port());
  const httplib::Headers auth{{"Authorization", "Bearer " + platform.issue_token("owner", platform.tenant().email)}};

  if (texts_dir == nullptr) std::printf("3. page builders on %zu-row answers (median of 7):\n", kRows);
  std::vector<double> ratios;
  for (const Case &c : cases()) {
    std::vector<std::string> texts;
    for (const Request &r : c.requests) {
      const auto res = r.method == "GET" ? client.Get(r.path, auth) : client.Post(r.path, auth, r.body, "application/json");
      // One failed request ends the whole bench, as a case with an answer missing would index past
      // its answers. A status of -1 means that no response came at all.
      if (!res || res->status != 200) {
        std::fprintf(stderr, "%s: %s %s answered %d\n", c.name, r.method.c_str(), r.path.c_str(), res ? res->status : -1);
        return 1;
      }
      json answer = json::parse(res->body);
      if (r.grown) grow(answer);
      // Written back to text so that the parse timed below reads the grown answer; fetching and
      // growing stay outside both figures.
      texts.push_back(answer.dump());
    }
    std::vector<ApiResult> answers;
    if (texts_dir != nullptr) {
      for (const std::string &t : texts) answers.emplace_back(json::parse(t));
      std::vector<QVariantList> lists;
      // Set only around this build and cleared before `lists` goes out of scope, so shown() never
      // holds a dangling pointer.
      g_shown = &lists;
      c.build(answers);
      g_shown = nullptr;
      if (!write_texts(lists, std::string(texts_dir) + "/" + c.name + ".tsv")) return 1;
      continue;
    }
    const double parse = median_ms([&] {
      // Without this the answers of all seven runs would pile up. Freeing the previous run's
      // values thus counts as parse time, and the last run's answers are the ones the build below
      // uses.
      answers.clear();
      for (const std::string &t : texts) answers.emplace_back(json::parse(t));
    });
    const double build = median_ms([&] { c.build(answers); });
    // A build of 30 ms against a parse of 20 ms gives 1.50x; above 1 the builder costs more than
    // the parse.
    const double ratio = parse > 0 ? build / parse : 0.0;
    ratios.push_back(ratio);
    std::printf("   %-18s builder %8.2f ms   JSON parse %8.2f ms   ratio %.2fx\n", c.name, build, parse, ratio);
  }
  // Has to come before the summary: no ratios were collected in this mode, and back() needs at
  // least one.
  if (texts_dir != nullptr) return 0;
  std::sort(ratios.begin(), ratios.end());
  std::printf("   worst builder ratio %.2fx\n", ratios.back());
  return 0;
}
