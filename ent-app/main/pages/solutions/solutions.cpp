#include "ent-app/main/pages/solutions/solutions.h"

#include "common/json_util.h"
#include "common/qtext.h"
#include "ent-app/main/app/action.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/platform_call.h"
#include "ent-app/main/app/refresh.h"

namespace vestria {
namespace {

using nlohmann::json;

} // namespace

QVariantMap SolutionEntry::to_variant() const {
  return RowMap()
      .line(QStringLiteral("category_text"), category_text)
      .line(QStringLiteral("name"), name)
      .line(QStringLiteral("poc_label"), poc_label)
      .line(QStringLiteral("saas_label"), saas_label)
      .line(QStringLiteral("summary"), summary);
}

QVariantMap SolutionCategory::to_variant() const {
  return RowMap()
      .add(QStringLiteral("key"), key)
      .line(QStringLiteral("label_text"), label_text)
      .add(QStringLiteral("selected"), selected);
}

SolutionEntry solution_entry_from(const json &e) {
  SolutionEntry s;
  s.category_text = json_string(e, "category_label");
  if (s.category_text.empty()) s.category_text = json_string(e, "category");
  s.name = json_string(e, "name");
  s.poc_label = "POC 项目制";
  s.saas_label = "SaaS 订阅";
  s.summary = json_string(e, "summary");
  return s;
}

SolutionCategory solution_category_from(const json &c, std::string_view key) {
  SolutionCategory cat;
  cat.key = json_string(c, "key");
  cat.label_text = json_string(c, "label") + " · " + std::to_string(json_i64(c, "count", 0));
  cat.selected = cat.key == key;
  return cat;
}

SolutionsSnapshot build_solutions_snapshot(const json &solutions, const ApiResult &categories, std::string_view key) {
  SolutionsSnapshot s;
  std::int64_t listed = 0;
  if (const json *industries = json_array(solutions, "industries")) {
    for (const json &e : *industries) {
      if (!e.is_object()) continue;
      ++listed;
      if (!key.empty() && json_string(e, "category") != key) continue;
      s.entries.push_back(solution_entry_from(e));
    }
  }
  if (categories.ok()) {
    if (const json *list = json_array(categories.value(), "categories")) {
      for (const json &c : *list) {
        if (c.is_object()) s.categories.push_back(solution_category_from(c, key));
      }
    }
  } else {
    s.categories_error = "方案分类读取失败：" + api_error_message(categories.error());
  }
  // Without a "total" the whole answer counts, so a filtered load never shows its own count as the whole.
  s.total = json_i64(solutions, "total", listed);
  const std::string total = std::to_string(s.total);
  if (key.empty()) {
    s.summary = "共 " + total + " 个行业方案；价格与 ROI 为示例估算，以试点验收为准";
  } else {
    s.summary = "筛选「" + std::string(key) + "」：" + std::to_string(s.entries.size()) + " 个方案 / 共 " + total + " 个";
  }
  return s;
}

SolutionsOutcome solutions_outcome(const std::vector<ApiResult> &answers, std::string_view key) {
  return first_answer_outcome<SolutionsSnapshot>(
      answers, [key](const nlohmann::json &a, const ApiResult &b) { return build_solutions_snapshot(a, b, key); });
}

void apply_solutions_snapshot(App &app, const SolutionsSnapshot &s) {
  app.set_solution_entries(s.entries);
  app.set_solution_categories(s.categories);
  app.set_solutions_total_text(to_qstring(std::to_string(s.total)));
  // The chips are gone when their request failed: the status line says why instead of the summary.
  app.set_solutions_status(to_qstring(one_line(s.categories_error.empty() ? s.summary : s.categories_error)));
}

void apply_solutions_error(App &app, const std::string &message) {
  app.set_solutions_status(unavailable_text(message));
}

void apply_solutions_outcome(App &app, const SolutionsOutcome &outcome) {
  apply_outcome(app, outcome, apply_solutions_snapshot, apply_solutions_error);
}

SolutionsOutcome load_solutions(const std::string &key) {
  return fetch_outcome<SolutionsOutcome>({kSolutionsPath, kSolutionCategoriesPath},
                                         [&key](const std::vector<ApiResult> &a) { return solutions_outcome(a, key); });
}

void start_solutions_load(App &app, const std::string &key) {
  start_page_load(
      app, PageId::Solutions, [key] { return load_solutions(key); }, apply_solutions_outcome, apply_solutions_error);
}

void install_solutions_callbacks(App &app) {
  register_page_loader(PageId::Solutions, [](App &a) { start_solutions_load(a, {}); });
  const WeakWindow weak(app);
  app.on_solution_category([weak](const QString &key) {
    if (App *a = weak.upgrade()) {
      start_page_action(*a, {action_key("solution_category", key)}, PageId::Solutions,
                        [k = key.toStdString()](App &b) { start_solutions_load(b, k); });
    }
  });
}

} // namespace vestria
