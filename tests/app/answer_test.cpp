// The answer reader: the page's own list is there or not (never an empty list in its place), a figure of
// another type is "—" with its unit, a missing one its default, and every text comes out cleaned.
#include <gtest/gtest.h>

#include <string>

#include "ent-app/main/app/answer.h"

namespace vestria {
namespace {

using nlohmann::json;

TEST(AnswerReader, AListIsThereOrNot) {
  const struct {
    const char *answer;
    bool has_list;
    std::size_t rows;
  } cases[] = {
      {R"({"rows":[{"a":1},{"b":2}]})", true, 2},
      {R"({"rows":[]})", true, 0},
      {R"({"rows":[{"a":1},7,"x",null,[1]]})", true, 1},  // elements of another type are no rows
      {R"({})", false, 0},
      {R"([{"rows":[]}])", false, 0},
      {R"({"rows":{}})", false, 0},
      {R"({"rows":"[]"})", false, 0},
      {R"({"rows":null})", false, 0},
      {R"("rows")", false, 0},
  };
  for (const auto &c : cases) {
    const json v = json::parse(c.answer);
    const auto list = Answer(v).list("rows");
    EXPECT_EQ(list.has_value(), c.has_list) << c.answer;
    EXPECT_EQ(Answer(v).items("rows").size(), c.rows) << c.answer;
  }
}

TEST(AnswerReader, FiguresOfAnotherTypeAreUnknownMissingOnesTheirDefault) {
  const FigureStyle bytes{.suffix = " B", .integer = true};
  const FigureStyle cost{.decimals = 4, .prefix = "¥"};
  const FigureStyle rate{.suffix = "%", .scale = 100.0, .missing = std::nullopt};
  const struct {
    const char *answer;
    FigureStyle style;
    const char *shown;
  } cases[] = {
      {R"({"n":2048})", bytes, "2048 B"},
      {R"({"n":"2048"})", bytes, "— B"},
      {R"({"n":2048.5})", bytes, "— B"},  // an integer figure with a fraction
      {R"({"n":9223372036854775808})", bytes, "— B"},
      {R"({"n":9223372036854775807})", bytes, "9223372036854775807 B"},  // exact, not through a double
      {R"({"n":true})", bytes, "— B"},
      {R"({"n":{}})", bytes, "— B"},
      {R"({"n":null})", bytes, "— B"},
      {R"({})", bytes, "0 B"},
      {R"({"n":0.5})", cost, "¥0.5000"},
      {R"({"n":"0.5"})", cost, "¥—"},
      {R"({"n":0.125})", rate, "12%"},  // ties to even
      {R"({})", rate, "—%"},
      {R"({"n":-0.0})", FigureStyle{}, "-0"},
      {R"({"n":92.5})", FigureStyle{.decimals = -1}, "92.5"},
      {R"({"n":"1"})", FigureStyle{.suffix = " ms", .unknown = "—"}, "—"},
  };
  for (const auto &c : cases) {
    const json v = json::parse(c.answer);
    EXPECT_EQ(Answer(v).figure("n", c.style), c.shown) << c.answer;
  }
  const json outside = json::parse("[1]");
  EXPECT_EQ(Answer(outside).figure("n"), "0");
}

TEST(AnswerReader, TextsComeOutCleaned) {
  const json v = json::parse(R"({"t":"\u202e03-06T15:40\u202c\u2066 审批\u0007\n第二行\u2028尾","n":7,"id":"\u202eid"})");
  const Answer a(v);
  EXPECT_EQ(a.text("t"), "03-06T15:40 审批\n第二行 尾");
  EXPECT_EQ(a.line("t"), "03-06T15:40 审批 第二行 尾");
  EXPECT_EQ(a.line("n", "缺省"), "缺省");  // a text of another type reads as the fallback
  EXPECT_TRUE(a.text_unknown("n"));
  EXPECT_FALSE(a.line_if("n").has_value());
  EXPECT_EQ(a.raw_text("id"), "\u202eid");  // ids go back to the platform as sent
  const json keys = json::parse(R"({"steps":{"\u202eb":1,"a\u0007":2}})");
  std::string names;
  for (const auto &[name, value] : Answer(keys).member("steps").members()) names += name + ",";
  EXPECT_EQ(names, "a,b,");
}

TEST(AnswerReader, MissingPartNamesItsKey) {
  EXPECT_EQ(missing_part_text("岗位列表", "agents"), "企业端应答里没有岗位列表（agents）");
}

} // namespace
} // namespace vestria
