// The answer reader: the page's own list is there or not (never an empty list in its place), a figure of
// another type is "—" with its unit, a missing one its default, and every text comes out cleaned.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
      {R"({"n":3.0})", bytes, "3 B"},      // 3.0 and 3 are one number
      {R"({"n":-2.0})", bytes, "-2 B"},
      {R"({"n":1e3})", bytes, "1000 B"},
      {R"({"n":1e19})", bytes, "— B"},     // integral, but past the range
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

TEST(AnswerReader, IntegersReadTheSameHoweverWritten) {
  const struct {
    const char *answer;
    std::optional<std::int64_t> n;
  } cases[] = {
      {R"({"n":3})", 3}, {R"({"n":3.0})", 3}, {R"({"n":-0.0})", 0}, {R"({"n":2.5})", std::nullopt},
      {R"({"n":"3"})", std::nullopt}, {R"({"n":9.2233720368547758e18})", std::nullopt},
  };
  for (const auto &c : cases) {
    const json v = json::parse(c.answer);
    EXPECT_EQ(Answer(v).integer("n"), c.n) << c.answer;
    EXPECT_EQ(Answer(v).figure_unknown("n", true), !c.n.has_value()) << c.answer;
  }
}

// The page's own list or object: its absence is the wrong shape; a list none of whose elements is a record (an
// object with one of its own fields readable) is unreadable, in the part's own words, never "no records". Read
// into rows as the parser goes, it gives what it gives read whole.
TEST(AnswerReader, OwnListAndOwnObject) {
  const struct {
    const char *answer;
    std::size_t records;
    std::optional<FailureKind> kind;
    const char *text;
  } cases[] = {
      {R"({"rows":[{"name":"a"},{"id":"b","name":{}}]})", 2, std::nullopt, ""},
      {R"({"rows":[]})", 0, std::nullopt, ""},
      {R"({"rows":[{"name":"a"},{"name":{"x":1},"id":[7]},"x",null]})", 1, std::nullopt, ""},
      {R"({"rows":[{"name":{"x":1},"id":[7]},"x",{}]})", 0, FailureKind::unreadable, "企业端应答里的行列表无法读取（rows）"},
      {R"({})", 0, FailureKind::wrong_shape, "企业端应答里没有行列表（rows）"},
      {R"({"rows":{"name":"a"}})", 0, FailureKind::wrong_shape, "企业端应答里没有行列表（rows）"},
      {R"([{"rows":[]}])", 0, FailureKind::wrong_shape, "企业端应答里没有行列表（rows）"},
      // A repeated member is its last one.
      {R"({"rows":[{"name":"a"}],"rows":[{"name":"b"},"x",{"id":"c"}]})", 2, std::nullopt, ""},
      {R"({"rows":[{"name":"a"}],"rows":"x"})", 0, FailureKind::wrong_shape, "企业端应答里没有行列表（rows）"},
      {R"({"rows":"x","rows":[{"name":"a"}]})", 1, std::nullopt, ""},
      {R"({"rows":[{"name":"a"}],"rows":[1]})", 0, FailureKind::unreadable, "企业端应答里的行列表无法读取（rows）"},
      {R"({"meta":{"rows":[{"name":"x"}]},"rows":[{"name":"a","rows":[{"name":"y"}]}]})", 1, std::nullopt, ""},
  };
  const auto row_of = [](const Answer &e) { return e.line("name") + "/" + e.raw_text("id"); };
  for (const auto &c : cases) {
    const json v = json::parse(c.answer);
    const OwnList list = Answer(v).own_list("rows", "行列表", {"id", "name"});
    EXPECT_EQ(list.records.size(), c.records) << c.answer;
    ASSERT_EQ(list.failure.has_value(), c.kind.has_value()) << c.answer;
    std::vector<std::string> rows;
    for (const Answer &e : list.records) rows.push_back(row_of(e));
    // Read into rows, from the parsed list and as the parser finishes each element: the same rows and failure.
    OwnRows<std::string> whole("rows", "行列表", {"id", "name"}, row_of);
    OwnRows<std::string> streamed("rows", "行列表", {"id", "name"}, row_of);
    const json streamed_value = parse_answer(c.answer, streamed.streamed());
    ASSERT_FALSE(streamed_value.is_discarded()) << c.answer;
    for (OwnRows<std::string> *reader : {&whole, &streamed}) {
      const std::optional<LoadFailure> failure = reader->read_from(reader == &whole ? v : streamed_value);
      EXPECT_EQ(reader->rows, rows) << c.answer;
      ASSERT_EQ(failure.has_value(), c.kind.has_value()) << c.answer;
      if (c.kind) {
        EXPECT_EQ(failure_text(*failure), c.text) << c.answer;
      }
    }
    if (!c.kind) continue;
    EXPECT_EQ(list.failure->kind, *c.kind) << c.answer;
    EXPECT_EQ(failure_text(*list.failure), c.text) << c.answer;
  }
  for (const char *answer : {R"({})", R"({"run":[]})", R"({"run":"x"})"}) {
    const json v = json::parse(answer);
    const OwnObject run = Answer(v).own_object("run", "运行记录");
    ASSERT_TRUE(run.failure.has_value()) << answer;
    EXPECT_EQ(failure_text(*run.failure), "企业端应答里没有运行记录（run）");
  }
  const json good = json::parse(R"({"run":{"id":"r"}})");
  const OwnObject run = Answer(good).own_object("run", "运行记录");
  EXPECT_FALSE(run.failure.has_value());
  EXPECT_EQ(run.object.raw_text("id"), "r");
}

TEST(AnswerReader, MissingPartNamesItsKey) {
  EXPECT_EQ(missing_part_text("岗位列表", "agents"), "企业端应答里没有岗位列表（agents）");
}

} // namespace
} // namespace vestria
