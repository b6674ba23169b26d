// The solutions builder: the client-side filter, the chips, the total and the summary.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ent-app/main/pages/solutions/solutions.h"

namespace vestria {
namespace {

using nlohmann::json;

// Turns two hand-written platform answers and a filter key into cards, chips, a total and a
// summary, by calling build_solutions_snapshot and solutions_outcome without a server or window.
// The key narrows the cards and marks the chips, while the total describes the whole answer. The
// tests share these constants and never change them; six of the seven industries make a card, the
// malformed ones included.
const json kIndustries = json::parse(R"([
  {"category":"retail","category_label":"零售连锁","name":"门店日报","summary":"汇总"},
  {"category":"retail","category_label":"","name":"会员复购"},
  {"category":"finance","name":"报销核对","summary":"三重核对","price":99},
  {"category":"Retail","name":"大小写不同"},
  {"category":" retail","name":"带空格"},
  {"category_label":"无类别","name":7},
  null
])");

// The second count is a float with a whole value, and the finance count is one above the largest
// std::int64_t, so they fall on either side of what is accepted as an integer. Both retail chips
// are kept.
const ApiResult kCategories = json{{"categories", json::parse(R"([
  {"key":"","label":"全部","count":7},
  {"key":"retail","label":"零售","count":2},
  {"key":"retail","label":"零售（重复）","count":2.0},
  {"key":"finance","label":"金融","count":9223372036854775808},
  {"key":5,"label":null,"count":-3},
  7
])")}};

std::vector<std::string> names(const SolutionsSnapshot &s) {
  std::vector<std::string> out;
  for (const auto &e : s.entries) out.push_back(e.name);
  return out;
}

// Matching trims nothing and folds no case: "Retail" and " retail" appear under the empty key but
// not under "retail".
TEST(SolutionsBuilder, FilterComparesTheCategoryByteForByte) {
  const struct {
    const char *key;
    std::vector<std::string> names;
  } cases[] = {
      {"", {"门店日报", "会员复购", "报销核对", "大小写不同", "带空格", ""}},  // the null makes no card
      {"retail", {"门店日报", "会员复购"}},
      {"finance", {"报销核对"}},
      {"零售连锁", {}},  // the label is never the filter
      {"nothing", {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(names(build_solutions_snapshot(json{{"industries", kIndustries}}, kCategories, c.key)), c.names);
  }
}

TEST(SolutionsBuilder, CardTexts) {
  const SolutionsSnapshot s = build_solutions_snapshot(json{{"industries", kIndustries}}, kCategories, "");
  ASSERT_EQ(s.entries.size(), 6u);  // the null makes no card
  EXPECT_EQ(s.entries[0], (SolutionEntry{"零售连锁", "门店日报", "POC 项目制", "SaaS 订阅", "汇总"}));
  EXPECT_EQ(s.entries[1].category_text, "retail");  // an empty label gives way to the key
  EXPECT_EQ(s.entries[5].category_text, "无类别");
  // The name 7 is a number, not text, so it reads as empty like the missing summary, and the card
  // is kept.
  EXPECT_EQ(s.entries[5], (SolutionEntry{"无类别", "", "POC 项目制", "SaaS 订阅", ""}));
}

// A chip is marked when its key equals the filter, so both retail chips are selected together and
// an unknown key marks none.
TEST(SolutionsBuilder, ChipsAreNeverFilteredAndMarkTheKey) {
  const struct {
    const char *key;
    std::vector<bool> selected;
  } cases[] = {{"", {true, false, false, false, true}},
               {"retail", {false, true, true, false, false}},
               {"other", {false, false, false, false, false}}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.key);
    const SolutionsSnapshot s = build_solutions_snapshot(json{{"industries", kIndustries}}, kCategories, c.key);
    ASSERT_EQ(s.categories.size(), 5u);  // the 7 makes no chip
    std::vector<bool> selected;
    for (const auto &cat : s.categories) selected.push_back(cat.selected);
    EXPECT_EQ(selected, c.selected);
  }
  const SolutionsSnapshot s = build_solutions_snapshot(json::object(), kCategories, "");
  EXPECT_EQ(s.categories[0].label_text, "全部 · 7");
  // a count with a fraction part or beyond the integers is unknown, not 0
  EXPECT_EQ(s.categories[2].label_text, "零售（重复） · 2");  // 2.0 is 2
  EXPECT_EQ(s.categories[3].label_text, "金融 · —");
  // The key 5 is not text and reads as the empty key, so this chip is selected together with the
  // first one. Its null label leaves only the separator, and the negative count is shown as it is.
  EXPECT_EQ(s.categories[4], (SolutionCategory{"", " · -3", true}));

  for (const ApiResult &bad : {ApiResult(ApiError{"x", 500}), ApiResult(json::array()), ApiResult(json{{"categories", 1}})}) {
    EXPECT_TRUE(build_solutions_snapshot(json::object(), bad, "").categories.empty());
  }
}

TEST(SolutionsBuilder, TotalAndSummary) {
  const json industries = json{{"industries", kIndustries}};
  // Fills a copy, so industries itself stays without a total for the fallback cases.
  auto with_total = [&](json total) {
    json answer = industries;
    answer["total"] = std::move(total);
    return answer;
  };
  // A total counts when it fits std::int64_t and has no fraction: 12.0 gives 12, while 12.5, the
  // text "70" and 9223372036854775808 fall back to the six objects. A filtered summary gives the
  // matching cards beside this total, so "retail" with 70 reads 2 of 70.
  const struct {
    json answer;
    const char *key;
    std::int64_t total;
    const char *summary;
  } cases[] = {
      {with_total(70), "", 70, "共 70 个行业方案；价格与 ROI 为示例估算，以试点验收为准"},
      {with_total(70), "retail", 70, "筛选「retail」：2 个方案 / 共 70 个"},
      {with_total(-5), "", -5, "共 -5 个行业方案；价格与 ROI 为示例估算，以试点验收为准"},
      {with_total(9223372036854775807LL), "finance", 9223372036854775807LL,
       "筛选「finance」：1 个方案 / 共 9223372036854775807 个"},
      // Without a usable total every industry of the answer counts (its six objects), also under a filter.
      {industries, "", 6, "共 6 个行业方案；价格与 ROI 为示例估算，以试点验收为准"},
      {industries, "retail", 6, "筛选「retail」：2 个方案 / 共 6 个"},
      {with_total(json::parse("9223372036854775808")), "retail", 6, "筛选「retail」：2 个方案 / 共 6 个"},
      {with_total(12.0), "finance", 12, "筛选「finance」：1 个方案 / 共 12 个"},
      {with_total(12.5), "finance", 6, "筛选「finance」：1 个方案 / 共 6 个"},
      {with_total("70"), "", 6, "共 6 个行业方案；价格与 ROI 为示例估算，以试点验收为准"},
      {json{{"total", 3}}, "", 3, "共 3 个行业方案；价格与 ROI 为示例估算，以试点验收为准"},
      {json::array(), "x", 0, "筛选「x」：0 个方案 / 共 0 个"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.answer.dump() + " / " + c.key);
    const SolutionsSnapshot s = build_solutions_snapshot(c.answer, kCategories, c.key);
    EXPECT_EQ(s.total, c.total);
    EXPECT_EQ(s.summary, c.summary);
  }
}

TEST(SolutionsBuilder, OnlyTheFirstRequestDecidesFailure) {
  // The first result holds the industries, the second the categories. Good categories do not
  // rescue a failed first result, but failed categories cost only the chips, and the filter still
  // leaves two cards.
  const SolutionsOutcome failed = solutions_outcome({ApiError{"x", 401}, kCategories}, "");
  ASSERT_TRUE(std::holds_alternative<LoadFailure>(failed));
  EXPECT_EQ(failure_text(std::get<LoadFailure>(failed)), "登录已过期，请重新登录");
  const SolutionsOutcome ok = solutions_outcome({json{{"industries", kIndustries}}, ApiError{"x", 0}}, "retail");
  ASSERT_TRUE(std::holds_alternative<SolutionsSnapshot>(ok));
  EXPECT_EQ(std::get<SolutionsSnapshot>(ok).entries.size(), 2u);
  EXPECT_TRUE(std::get<SolutionsSnapshot>(ok).categories.empty());
}

} // namespace
} // namespace vestria
