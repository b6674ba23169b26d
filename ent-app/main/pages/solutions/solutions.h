// The industry-solutions page (workspace page 7): solution cards and category chips, the pure builder that
// filters the catalogue by category on the client, the loader and the closures that show the result.
#pragma once

#include <QVariantMap>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ent-app/api/api_client.h"
#include "ent-app/main/app/answer.h"
#include "ent-app/main/app/page_load.h"

namespace vestria {

class App;

inline constexpr std::string_view kSolutionsPath = "/api/ent/solutions/";
inline constexpr std::string_view kSolutionCategoriesPath = "/api/ent/solutions/categories";

struct SolutionEntry {
  std::string category_text, name, poc_label, saas_label, summary;
  bool operator==(const SolutionEntry &) const = default;
  QVariantMap to_variant() const;
};

struct SolutionCategory {
  std::string key, label_text;
  bool selected = false;
  bool operator==(const SolutionCategory &) const = default;
  QVariantMap to_variant() const;
};

struct SolutionsSnapshot {
  std::vector<SolutionEntry> entries;        // after the filter, in answer order
  std::vector<SolutionCategory> categories;  // never filtered
  std::string summary;
  std::int64_t total = 0;
  std::string categories_error;  // "方案分类读取失败：…" when the category request failed
};

using SolutionsOutcome = std::variant<SolutionsSnapshot, LoadFailure>;

SolutionEntry solution_entry_from(const Answer &industry);
SolutionCategory solution_category_from(const Answer &category, std::string_view key);
// `key` empty: every industry; otherwise those whose "category" equals it byte for byte.
SolutionsSnapshot build_solutions_snapshot(const Answer &solutions, const ApiResult &categories,
                                           std::string_view key);
SolutionsOutcome solutions_outcome(const std::vector<ApiResult> &answers, std::string_view key);
// The industries read row by row (OwnRows), each one in `key`'s filter or nullopt: a load streams them as the
// answer is parsed.
OwnRows<std::optional<SolutionEntry>> industry_rows(std::string_view key);
SolutionsOutcome solutions_outcome(const std::vector<ApiResult> &answers, std::string_view key,
                                   OwnRows<std::optional<SolutionEntry>> &industries);

// UI thread.
void apply_solutions_snapshot(App &app, SolutionsSnapshot snapshot);
void apply_solutions_outcome(App &app, SolutionsOutcome outcome);

// Worker: both requests, one after the other, then the build; never throws.
SolutionsOutcome load_solutions(const std::string &key);
// Starts one load filtered by `key` (empty: all) and returns at once.
void start_solutions_load(App &app, const std::string &key);
// The page's loader (all categories) and the handler of the category chips.
void install_solutions_callbacks(App &app);

} // namespace vestria
