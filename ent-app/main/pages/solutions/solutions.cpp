/*
 * Loads the solution catalogue and its categories, filters the catalogue by a category key on the
 * client, and shows cards, chips and a status line. Opening the page loads with an empty key, and
 * a chip click starts a fresh load with its own key. load_solutions owns one OwnRows reader that
 * filters the industries as they are parsed; solutions_outcome and solutions_snapshot then work on
 * that same reader. An unusable catalogue fails the whole load, while unusable categories only
 * cost the chips and leave the cards in place.
 */
#include "ent-app/main/pages/solutions/solutions.h"

#include <array>
#include <optional>

#include "common/qtext.h"
#include "ent-app/main/app/action.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/page_load.h"
#include "ent-app/main/app/platform_call.h"
#include "ent-app/main/app/refresh.h"

namespace vestria {
QVariantMap SolutionEntry::to_variant() const {
  return RowMap()
      .line(QStringLiteral("category_text"), category_text)
      .line(QStringLiteral("name"), name)
      .line(QStringLiteral("poc_label"), poc_label)
      .line(QStringLiteral("saas_label"), saas_label)
      .line(QStringLiteral("summary"), summary);
}

// The key is an identifier compared byte for byte, not display text, so it goes in with add while
// the label goes through line.
QVariantMap SolutionCategory::to_variant() const {
  return RowMap()
      .add(QStringLiteral("key"), key)
      .line(QStringLiteral("label_text"), label_text)
      .add(QStringLiteral("selected"), selected);
}

SolutionEntry solution_entry_from(const Answer &e) {
  SolutionEntry s;
  s.category_text = e.line("category_label");
  // Without a label the card shows the bare category id.
  if (s.category_text.empty()) s.category_text = e.line("category");
  s.name = e.line("name");
  s.poc_label = "POC 项目制";
  s.saas_label = "SaaS 订阅";
  s.summary = e.line("summary");
  return s;
}

// A label "制造" with count 3 gives the chip "制造 · 3". With an empty filter key, a chip is selected
// only if its own key reads as empty.
SolutionCategory solution_category_from(const Answer &c, std::string_view key) {
  SolutionCategory cat;
  cat.key = c.raw_text("key");
  cat.label_text = c.line("label") + " · " + c.figure("count", {.integer = true});
  cat.selected = cat.key == key;
  return cat;
}

// The row function owns a copy of the key, because the returned reader can outlive the view passed
// in. A row outside the filter becomes nullopt instead of being dropped, so rows still has one
// element for it.
OwnRows<std::optional<SolutionEntry>> industry_rows(std::string_view key) {
  return OwnRows<std::optional<SolutionEntry>>(
      "industries", "行业方案列表", {"name", "summary", "category", "category_label"},
      [key = std::string(key)](const Answer &e) -> std::optional<SolutionEntry> {
        if (!key.empty() && e.raw_text("category") != key) return std::nullopt;
        return solution_entry_from(e);
      });
}

namespace {

SolutionsSnapshot solutions_snapshot(const Answer &solutions, const ApiResult &categories, std::string_view key,
                                     OwnRows<std::optional<SolutionEntry>> &industries) {
  SolutionsSnapshot s;
  (void)industries.read_from(solutions);
  // Counts filtered-out rows as well: 10 industries of which 3 match give listed 10 but three
  // entries.
  const auto listed = static_cast<std::int64_t>(industries.rows.size());
  for (std::optional<SolutionEntry> &e : industries.rows) {
    if (e) s.entries.push_back(std::move(*e));
  }
  // Both a failed request and a malformed list end in categories_error with no chips; the entries
  // gathered above are kept.
  if (!categories.ok()) {
    s.categories_error = "方案分类读取失败：" + api_error_message(categories.error());
  } else if (OwnList list = Answer(categories.value()).own_list("categories", "方案分类列表", {"key", "label", "#count"});
             list.failure) {
    s.categories_error = "方案分类读取失败：" + failure_text(*list.failure);
  } else {
    for (const Answer &c : list.records) s.categories.push_back(solution_category_from(c, key));
  }
  // Without a usable "total" the whole answer counts, so a filtered load never shows its own count as the whole.
  s.total = solutions.integer("total").value_or(listed);
  const std::string total = std::to_string(s.total);
  if (key.empty()) {
    s.summary = "共 " + total + " 个行业方案；价格与 ROI 为示例估算，以试点验收为准";
  } else {
    // Names the filter by its key, not its label; 3 matches out of 10 end in "3 个方案 / 共 10 个".
    s.summary = "筛选「" + std::string(key) + "」：" + std::to_string(s.entries.size()) + " 个方案 / 共 " + total + " 个";
  }
  return s;
}

} // namespace

SolutionsSnapshot build_solutions_snapshot(const Answer &solutions, const ApiResult &categories, std::string_view key) {
  OwnRows<std::optional<SolutionEntry>> industries = industry_rows(key);
  return solutions_snapshot(solutions, categories, key, industries);
}

SolutionsOutcome solutions_outcome(const std::vector<ApiResult> &answers, std::string_view key,
                                   OwnRows<std::optional<SolutionEntry>> &industries) {
  // Answers come in the order of the requested paths: industries first, categories second. The
  // size and ok checks guard the access; a short or failed set goes on to first_answer_outcome.
  if (answers.size() >= 2 && answers[0].ok()) {
    if (std::optional<LoadFailure> failure = industries.read_from(answers[0].value())) return *failure;
  }
  return first_answer_outcome<SolutionsSnapshot>(answers, [key, &industries](const nlohmann::json &a, const ApiResult &b) {
    return solutions_snapshot(a, b, key, industries);
  });
}

SolutionsOutcome solutions_outcome(const std::vector<ApiResult> &answers, std::string_view key) {
  OwnRows<std::optional<SolutionEntry>> industries = industry_rows(key);
  return solutions_outcome(answers, key, industries);
}

void apply_solutions_snapshot(App &app, SolutionsSnapshot s) {
  app.set_solution_entries(std::move(s.entries));
  app.set_solution_categories(std::move(s.categories));
  app.set_solutions_total_text(to_qstring(std::to_string(s.total)));
  // The chips are gone when their request failed: the status line says why instead of the summary.
  app.set_solutions_status(to_qstring(one_line(s.categories_error.empty() ? s.summary : s.categories_error)));
  // A category failure is reported as a failed part of an answered page, not as a page failure.
  std::vector<PartFailure> failed;
  if (!s.categories_error.empty()) failed.push_back({"solution_categories", s.categories_error});
  show_page_answer(app, PageId::Solutions, failed);
}

void apply_solutions_outcome(App &app, SolutionsOutcome outcome) {
  apply_outcome(app, std::move(outcome), apply_solutions_snapshot, page_failure(PageId::Solutions));
}

SolutionsOutcome load_solutions(const std::string &key) {
  // The reader is declared before the fetch and used by reference in both the streaming read and
  // the build, so it must live until fetch_outcome returns.
  OwnRows<std::optional<SolutionEntry>> industries = industry_rows(key);
  const std::array<AnswerRead, 1> reads = {industries.streamed()};
  const std::array<std::string_view, 2> paths = {kSolutionsPath, kSolutionCategoriesPath};
  return fetch_outcome<SolutionsOutcome>(
      paths, [&key, &industries](const std::vector<ApiResult> &a) { return solutions_outcome(a, key, industries); },
      reads);
}

// The worker's closure copies the key, since it may run after this function has returned and the
// caller's string is gone.
void start_solutions_load(App &app, const std::string &key) {
  start_page_load(
      app, PageId::Solutions, [key] { return load_solutions(key); }, apply_solutions_outcome, page_failure(PageId::Solutions));
}

void install_solutions_callbacks(App &app) {
  register_page_loader(PageId::Solutions, [](App &a) { start_solutions_load(a, {}); });
  // The handler holds a weak reference and does nothing once the window is gone.
  const WeakWindow weak(app);
  app.on_solution_category([weak](const QString &key) {
    if (App *a = weak.upgrade()) {
      start_page_action(*a, {action_key("solution_category", key)}, PageId::Solutions,
                        [k = key.toStdString()](App &b) { start_solutions_load(b, k); });
    }
  });
}

} // namespace vestria
