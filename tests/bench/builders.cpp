// Page builders fed 10,000-row answers, against nlohmann-json parsing the same text (median of 7 runs each).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ent-app/main/pages/cockpit/cockpit.h"

namespace {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 10000;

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

struct Case {
  const char *name;
  // The answers of one load, as the platform's texts (one text per request).
  std::vector<std::string> texts;
  // The builder on the parsed answers.
  std::function<void(const std::vector<json> &)> build;
};

std::string rows(const char *member, const std::function<json(int)> &row) {
  json arr = json::array();
  for (int i = 0; i < kRows; ++i) arr.push_back(row(i));
  return json{{member, arr}}.dump();
}

std::vector<Case> cases() {
  std::vector<Case> all;
  all.push_back({"cockpit",
                 {json{{"saved_hours", 1234.5}, {"labor_cost_saved_cny", 98765.4}, {"tasks_total", 4321}}.dump(),
                  rows("agents",
                       [](int i) {
                         return json{{"id", "agt-" + std::to_string(i)}, {"code", "ENT-" + std::to_string(i)},
                                     {"name", "销售助理" + std::to_string(i)}, {"dept", "销售部"}, {"status_label", "已上线"}};
                       }),
                  rows("runs",
                       [](int i) {
                         return json{{"run_id", "run-" + std::to_string(i)}, {"agent", "客服专员"}, {"task", "工单分类"},
                                     {"status", i % 4 ? "completed" : "failed"}, {"cost_cny", 0.0123 * i},
                                     {"created_at", "2026-03-07T09:41:05Z"}};
                       }),
                  json{{"count", 12}}.dump(), json{{"pending", 3}}.dump(),
                  rows("pending", [](int i) {
                    return json{{"run_id", "wfr-" + std::to_string(i)}, {"task_id", "t-" + std::to_string(i)},
                                {"title", "报销单审批"}, {"assignee_role", "财务"}};
                  })},
                 [](const std::vector<json> &answers) {
                   std::vector<vestria::ApiResult> results;
                   for (const json &a : answers) results.emplace_back(a);
                   const auto snapshot = vestria::build_cockpit_snapshot(results);
                   (void)vestria::to_variant_list(snapshot.recent_runs);
                 }});
  return all;
}

} // namespace

int main() {
  std::printf("3. page builders on %d-row answers (median of 7):\n", kRows);
  for (const Case &c : cases()) {
    std::vector<json> parsed;
    const double parse = median_ms([&] {
      parsed.clear();
      for (const std::string &t : c.texts) parsed.push_back(json::parse(t));
    });
    const double build = median_ms([&] { c.build(parsed); });
    std::printf("   %-14s builder %8.2f ms   JSON parse %8.2f ms   ratio %.2fx\n", c.name, build, parse,
                parse > 0 ? build / parse : 0.0);
  }
  return 0;
}
