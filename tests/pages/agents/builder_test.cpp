// The pure builders of the agents page: catalogue and template elements, form rows, request paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/url_path.h"
#include "ent-app/main/pages/agents/agents.h"

namespace vestria {
namespace {

using nlohmann::json;

// Checks, without a platform or a page, how parsed JSON becomes agents and templates, how these
// become display rows, and how ids become request paths. An agent element goes through
// agent_summary_from and its summary through agent_row_from, so one case holds the expectations
// for both steps. Templates take the same road through task_template_from, template_row_from and
// form_rows_for. A missing or wrongly typed field must end as a default or a marker, so the cases
// lean on malformed input. The tests share no state and may run in any order.
struct AgentCase {
  const char *name;
  const char *element;
  // Filled by position: id, code, name, dept, responsibility, status_label. Reordering the fields
  // of AgentSummary would silently shift these values, since all are strings.
  AgentSummary summary;
  // The first character of the name, not its first byte: "𠮷" takes four bytes in UTF-8 and must
  // come out whole. The name is not trimmed first, so " 空格 " gives a space, and an empty name
  // gives an empty initial.
  std::string initial;
};

TEST(AgentsBuilder, AgentElements) {
  // A missing or empty status becomes 已上线, while the number 3 becomes the dash. Numbers are not
  // turned into text either: id 12 and code 7 both end empty.
  const std::vector<AgentCase> cases = {
      {"full", R"({"id":"a1","code":"C1","name":"法务专员","dept":"法务部","responsibility":"合同","status_label":"试运行"})",
       {"a1", "C1", "法务专员", "法务部", "合同", "试运行"}, "法"},
      {"name only", R"({"name":"客服"})", {"", "", "客服", "", "", "已上线"}, "客"},
      {"empty status", R"({"name":"x","status_label":""})", {"", "", "x", "", "", "已上线"}, "x"},
      // A status of another type is unknown, not the default.
      {"number status and code", R"({"code":7,"status_label":3,"id":12})", {"", "", "", "", "", "—"}, ""},
      {"wrong types", R"({"name":null,"dept":["a"],"responsibility":{"a":1},"id":true})",
       {"", "", "", "", "", "已上线"}, ""},
      {"four-byte first character", R"({"name":"𠮷野家"})", {"", "", "𠮷野家", "", "", "已上线"}, "𠮷"},
      {"untrimmed texts", R"({"name":" 空格 ","code":" c "})", {"", " c ", " 空格 ", "", "", "已上线"}, " "},
      {"string element", R"("agent")", {"", "", "", "", "", "已上线"}, ""},
      {"number element", R"(42)", {"", "", "", "", "", "已上线"}, ""},
  };
  for (const auto &c : cases) {
    const AgentSummary s = agent_summary_from(json::parse(c.element));
    EXPECT_EQ(s.id, c.summary.id) << c.name;
    EXPECT_EQ(s.code, c.summary.code) << c.name;
    EXPECT_EQ(s.name, c.summary.name) << c.name;
    EXPECT_EQ(s.dept, c.summary.dept) << c.name;
    EXPECT_EQ(s.responsibility, c.summary.responsibility) << c.name;
    EXPECT_EQ(s.status_label, c.summary.status_label) << c.name;
    // The row is built from the summary, not from the JSON, so it shows the status with its
    // default already filled in.
    const AgentRow row = agent_row_from(s);
    EXPECT_EQ(row.initial, c.initial) << c.name;
    EXPECT_EQ(row.status_label, s.status_label) << c.name;
  }
}

TEST(AgentsBuilder, AnswersOtherThanAnAgentsArrayGiveNoAgents) {
  // The element alone would be a valid agent; it is the missing "agents" key around the array that
  // makes the answer empty.
  EXPECT_TRUE(agents_from_answer(json::parse(R"([{"name":"a"}])")).empty());
  EXPECT_TRUE(agents_from_answer(json::parse(R"({"agents":{"name":"a"}})")).empty());
  EXPECT_TRUE(agents_from_answer(json::parse(R"({"items":[]})")).empty());
  EXPECT_TRUE(agents_from_answer(json::parse(R"({"agents":[]})")).empty());
  // Elements that are no objects give no agent; rows and cache come from the same list, so keep one index.
  const auto agents = agents_from_answer(json::parse(R"({"agents":[1,"x",null,{"name":"a"}]})"));
  // Stops the test here on a wrong count, because the next line indexes the first element.
  ASSERT_EQ(agents.size(), 1u);
  EXPECT_EQ(agents[0].name, "a");
  // An element none of whose own fields can be read is no agent; a list of such says so.
  const json unreadable = json::parse(R"({"agents":[{"name":{"x":"a"},"id":[7],"status_label":{"t":"已上线"}},{"code":[1]},{}]})");
  // The filled-in default status must not count as a readable field, or the last element, {},
  // would pass as an agent.
  EXPECT_TRUE(agents_from_answer(unreadable).empty());
  // The plain vector looks the same for an empty catalogue and an unreadable one; agent_list
  // carries the failure that tells them apart.
  const OwnList list = agent_list(unreadable);
  ASSERT_TRUE(list.failure.has_value());
  EXPECT_EQ(failure_text(*list.failure), "企业端应答里的岗位列表无法读取（agents）");
}

TEST(AgentsBuilder, TemplateElements) {
  const TaskTemplate t = task_template_from(json::parse(R"({
      "id":"t1","name":"合同审查","tagline":"快","desc":"细","format":"表",
      "inputs":[{"key":"a","label":"甲","placeholder":"p","required":true},
                {"key":"b","required":"true"},{"key":"c","required":1},7,
                {"key":"e"},{"key":"f"},{"key":"g"}]})"));
  EXPECT_EQ(t.id, "t1");
  // The bare 7 is counted along with the six objects. Dropping it would move the later inputs to
  // other positions.
  ASSERT_EQ(t.inputs.size(), 7u);
  EXPECT_TRUE(t.inputs[0].required);
  EXPECT_EQ(t.inputs[0].placeholder, "p");
  EXPECT_FALSE(t.inputs[1].required);  // a string "true" is not a flag
  EXPECT_FALSE(t.inputs[2].required);
  EXPECT_EQ(t.inputs[3].key, "");  // a non-object input still takes its place
  const TaskTemplateRow row = template_row_from(t);
  EXPECT_EQ(row.input_count_text, "7 个输入字段");  // all inputs counted, beyond the five of the form
  EXPECT_EQ(row.name, "合同审查");
  EXPECT_EQ(form_rows_for(t).size(), 5u);

  const TaskTemplate bare = task_template_from(json::parse(R"({"id":3,"inputs":{"key":"a"}})"));
  // The number 3 is not converted to the id "3", and "inputs" given as an object is not taken for
  // a list of one.
  EXPECT_EQ(bare.id, "");
  EXPECT_TRUE(bare.inputs.empty());
  EXPECT_EQ(template_row_from(bare).input_count_text, "0 个输入字段");
  // json("x") is a JSON string value, not text to be parsed, so this covers a template element
  // that is no object.
  EXPECT_EQ(template_row_from(task_template_from(json("x"))).input_count_text, "0 个输入字段");
  EXPECT_TRUE(templates_from_answer(json::parse(R"({"tasks":null})")).empty());
  // Neither 2 nor an element with none of a template's fields makes a card.
  EXPECT_EQ(templates_from_answer(json::parse(R"({"tasks":[{},2,{"name":"n"}]})")).size(), 1u);
}

// A required label gets two spaces and an asterisk unless an ASCII asterisk stands anywhere in it;
// an optional one gets （可选） unless it already contains 可选. Each mark is looked for only on its own
// side, so "区域 *" still gets （可选） when optional.
TEST(AgentsBuilder, LabelCompletion) {
  struct Case {
    std::string label;
    bool required;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"客户名称", true, "客户名称  *"},
      {"*客户", true, "*客户"},
      {"客*户", true, "客*户"},
      {"客户 *", true, "客户 *"},
      {"", true, "  *"},
      {"客户（可选）", true, "客户（可选）  *"},
      {"客户＊", true, "客户＊  *"},  // a full-width asterisk is no mark
      {"区域", false, "区域（可选）"},
      {"区域（可选）", false, "区域（可选）"},
      {"可选区域", false, "可选区域"},
      {"", false, "（可选）"},
      {"区域 *", false, "区域 *（可选）"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(completed_label(TemplateInput{"k", c.label, "", c.required}), c.expected) << c.label;
  }
  TaskTemplate t;
  t.inputs = {{"a", "甲", "填甲", true}, {"b", "乙", "", false}};
  const std::vector<FormFieldRow> rows = form_rows_for(t);
  ASSERT_EQ(rows.size(), 2u);
  // The placeholder passes through unchanged beside the completed label; an empty one, as in the
  // second row, stays empty.
  EXPECT_EQ(rows[0], (FormFieldRow{"甲  *", "填甲", true}));
  EXPECT_EQ(rows[1], (FormFieldRow{"乙（可选）", "", false}));
}

TEST(AgentsBuilder, SubtitlesJoinTheirPartsAsTheyAre) {
  EXPECT_EQ(dotted_pair("法务部", "合同审查"), "法务部 · 合同审查");
  EXPECT_EQ(dotted_pair("", ""), " · ");
}

TEST(AgentsBuilder, IdsAreOneEncodedPathSegment) {
  struct Case {
    std::string id, segment;
  };
  // Letters, digits and "-._~" stay, other bytes become %XX, so 法 turns into its three UTF-8 bytes
  // %E6%B3%95. "." and ".." are encoded although dots are allowed, because as whole segments they
  // would be resolved as path steps; "..." has no such meaning and stays.
  const std::vector<Case> cases = {
      {"agt-sales", "agt-sales"}, {"v1.2_x~", "v1.2_x~"}, {"a/b", "a%2Fb"},  {"a?b#c", "a%3Fb%23c"},
      {"..", "%2E%2E"},           {".", "%2E"},           {"...", "..."},    {"a b%", "a%20b%25"},
      {"法务", "%E6%B3%95%E5%8A%A1"}, {"", ""},
  };
  for (const auto &c : cases) EXPECT_EQ(path_segment(c.id), c.segment) << c.id;
  // The dots stay here because the segment as a whole is not "..": with the slash encoded, it can
  // no longer split into two steps.
  EXPECT_EQ(agent_tasks_path("../x"), "/api/ent/agents/..%2Fx/tasks");
  EXPECT_EQ(agent_tasks_path(""), "/api/ent/agents//tasks");
}

} // namespace
} // namespace vestria
