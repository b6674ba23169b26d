// The pure parts of the task road: run inputs and body, answer wording, meta line and badge, output lines,
// artifact addresses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ent-app/main/pages/tasks/tasks.h"

namespace vestria {
namespace {

using nlohmann::json;

// Checks the functions around a task run that need no platform: they build the request, word the
// answer and prepare output and files for display. run_inputs pairs template keys with the five
// form values and run_body wraps them for sending; interpret_run_answer and interpret_retry_answer
// then turn an answer into either a result or a LoadFailure. Meta line, output lines and artifact
// addresses are also tested alone, with missing and wrongly typed fields. No test depends on
// another.
TEST(RunBuilder, InputsPairTrimSkipAndSort) {
  using Values = std::array<QString, 5>;
  // The second value is blank only if the ideographic space U+3000 counts as white space, next to
  // the plain space and the tab.
  const Values typed = {QStringLiteral("  合同A  "), QStringLiteral(" \t\u3000"), QStringLiteral("乙"),
                        QStringLiteral("后"), QStringLiteral("五")};
  struct Case {
    const char *name;
    // Keys and values pair by position: the first key takes the first value. Keys past the fifth
    // have no value to take and are left out.
    std::vector<std::string> keys;
    Values values;
    std::string body;
  };
  // With keys z, y, b the pairs are z=合同A, y=blank and b=乙; y is skipped and the rest sorted. With
  // a, b, a, a the key a takes 合同A, then 乙, then 后, and the last stays. Sorting goes by bytes, so
  // "B" comes before "_", "_" before "b", and 中 last.
  const std::vector<Case> cases = {
      {"no inputs", {}, typed, R"({"inputs":{}})"},
      {"trimmed, blank skipped, sorted", {"z", "y", "b"}, typed, R"({"inputs":{"b":"乙","z":"合同A"}})"},
      {"only the first five keys", {"k1", "k2", "k3", "k4", "k5", "k6", "k7"}, typed,
       R"({"inputs":{"k1":"合同A","k3":"乙","k4":"后","k5":"五"}})"},
      {"a later value wins a repeated key", {"a", "b", "a", "a"}, typed, R"({"inputs":{"a":"后"}})"},
      {"a blank later value does not erase", {"a", "a"}, typed, R"({"inputs":{"a":"合同A"}})"},
      {"byte order of keys", {"b", "中", "B", "_"},
       {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QString()},
       R"({"inputs":{"B":"3","_":"4","b":"1","中":"2"}})"},
  };
  // Comparing the dumped text also fixes the key order and the compact form, which comparing two
  // JSON objects would not.
  for (const auto &c : cases) EXPECT_EQ(run_body(run_inputs(c.keys, c.values)).dump(), c.body) << c.name;
}

TEST(RunBuilder, MetaLineAndBadge) {
  struct Case {
    const char *run;
    std::string meta;
    std::string badge;
  };
  // A missing model or run id vanishes with its separator, while duration and cost keep their
  // place: no latency above zero gives a dash, no cost gives ¥0.0000. Milliseconds are divided by
  // 1000 and rounded to one decimal: 3456 gives 3.5s and 40 gives 0.0s, while 1250 is exactly
  // halfway at 1.25 and goes to 1.2s. A run is cached if "cached" is the boolean true or "mode" is
  // exactly "cached"; either is enough, so false beside that mode still means cached. A model of
  // blanks counts as missing, but " m " is shown untrimmed.
  const std::vector<Case> cases = {
      {R"({"mode":"llm","model":"model-a","latency_ms":3456,"cost_cny":0.0123,"run_id":"r1"})",
       "来源：实时 · 模型：model-a · 耗时 3.5s · ¥0.0123 · r1", "实时"},
      {"{}", "来源：实时 · 耗时 — · ¥0.0000", "实时"},
      {"null", "来源：实时 · 耗时 — · ¥0.0000", "实时"},
      {"[1,2]", "来源：实时 · 耗时 — · ¥0.0000", "实时"},
      {R"({"cached":true,"mode":"live"})", "来源：缓存 · 耗时 — · ¥0.0000", "缓存命中"},
      {R"({"cached":false,"mode":"cached"})", "来源：缓存 · 耗时 — · ¥0.0000", "缓存命中"},
      {R"({"mode":"Cached"})", "来源：实时 · 耗时 — · ¥0.0000", "实时"},
      {R"({"mode":"cached "})", "来源：实时 · 耗时 — · ¥0.0000", "实时"},
      {R"({"cached":"true"})", "来源：实时 · 耗时 — · ¥0.0000", "实时"},
      {R"({"latency_ms":40})", "来源：实时 · 耗时 0.0s · ¥0.0000", "实时"},
      {R"({"latency_ms":0})", "来源：实时 · 耗时 — · ¥0.0000", "实时"},
      {R"({"latency_ms":-5})", "来源：实时 · 耗时 — · ¥0.0000", "实时"},
      {R"({"latency_ms":"900"})", "来源：实时 · 耗时 — · ¥0.0000", "实时"},
      {R"({"latency_ms":1000})", "来源：实时 · 耗时 1.0s · ¥0.0000", "实时"},
      {R"({"latency_ms":250.5})", "来源：实时 · 耗时 0.3s · ¥0.0000", "实时"},
      {R"({"latency_ms":1250})", "来源：实时 · 耗时 1.2s · ¥0.0000", "实时"},  // tie to even
      {R"({"cost_cny":2})", "来源：实时 · 耗时 — · ¥2.0000", "实时"},
      {R"({"cost_cny":-0.01})", "来源：实时 · 耗时 — · ¥-0.0100", "实时"},
      {R"({"cost_cny":"1"})", "来源：实时 · 耗时 — · ¥—", "实时"},  // a cost sent as text is unknown, its unit kept
      {R"({"model":"   "})", "来源：实时 · 耗时 — · ¥0.0000", "实时"},
      {R"({"model":" m "})", "来源：实时 · 模型： m  · 耗时 — · ¥0.0000", "实时"},
      {R"({"run_id":""})", "来源：实时 · 耗时 — · ¥0.0000", "实时"},
  };
  for (const auto &c : cases) {
    const json run = json::parse(c.run);
    EXPECT_EQ(format_run_meta(run), c.meta) << c.run;
    EXPECT_EQ(run_mode_badge(run).text, c.badge) << c.run;
  }
  EXPECT_EQ(run_mode_badge(json::object()).colour, QColor(96, 186, 124));
  // The colour must follow the same decision as the badge text: a cached run gets the grey one.
  EXPECT_EQ(run_mode_badge(json::parse(R"({"cached":true})")).colour, QColor(160, 160, 160));
}

TEST(RunBuilder, OutputLines) {
  using Lines = std::vector<std::string>;
  // Carriage returns go and blank lines stay. The final line break opens one more, empty line, so
  // three breaks give four lines.
  EXPECT_EQ(run_output_lines("第一行\r\n\r\n第三行\n"), (Lines{"第一行", "", "第三行", ""}));
  EXPECT_EQ(run_output_lines(""), (Lines{""}));
  // Only the end of a line is trimmed, U+3000 included; the indentation in front is kept.
  EXPECT_EQ(run_output_lines("  缩进 \u3000"), (Lines{"  缩进"}));
  // The latest run's variant drops lines that are blank after trimming, and so returns nothing for
  // empty output, where run_output_lines returns one empty line.
  EXPECT_EQ(latest_output_lines("甲\n\n \n\t\n乙\n"), (Lines{"甲", "乙"}));
  EXPECT_EQ(latest_output_lines("  甲\r\n"), (Lines{"  甲"}));
  EXPECT_TRUE(latest_output_lines("").empty());
}

TEST(RunBuilder, RunAnswers) {
  // Returns a marker for a success, so that a wrong outcome shows as a text mismatch instead of an
  // exception from std::get.
  auto failure = [](const ApiResult &answer) {
    const RunOutcome o = interpret_run_answer(answer);
    return std::holds_alternative<LoadFailure>(o) ? failure_text(std::get<LoadFailure>(o)) : std::string("<success>");
  };
  EXPECT_EQ(failure(json::parse(R"({"hint":"模板已下线"})")), "模板已下线");
  // An empty hint is still a hint and replaces the general text; a hint of another type, like the
  // 3 below, does not.
  EXPECT_EQ(failure(json::parse(R"({"hint":""})")), "");
  EXPECT_EQ(failure(json::parse(R"({"ok":true})")), "企业端未返回任务结果");
  EXPECT_EQ(failure(json::parse(R"({"hint":3})")), "企业端未返回任务结果");
  EXPECT_EQ(failure(json::parse("{}")), "企业端未返回任务结果");
  EXPECT_EQ(failure(json::parse("[1]")), "企业端未返回任务结果");
  // A 401 has its fixed wording and the error's own "x" is dropped; the 500 below keeps its
  // message.
  EXPECT_EQ(failure(ApiError{"x", 401}), "登录已过期，请重新登录");
  EXPECT_EQ(failure(ApiError{"坏了", 500}), "平台返回错误（HTTP 500）：坏了");

  // In a raw string \n stays two characters until the JSON parser turns it into a line break,
  // which gives the two lines expected below.
  const RunOutcome ok = interpret_run_answer(json::parse(
      R"({"run":{"run_id":"r9","agent_name":"法务专员","task_name":"合同审查","output":"甲\n乙","mode":"llm"}})"));
  ASSERT_TRUE(std::holds_alternative<TaskRunResult>(ok));
  const auto &r = std::get<TaskRunResult>(ok);
  EXPECT_EQ(r.title, "法务专员 · 合同审查");
  EXPECT_EQ(r.run_id, "r9");
  EXPECT_EQ(r.lines, (std::vector<std::string>{"甲", "乙"}));
  // The mode "llm" is shown as 实时, and with no model given its part is left out.
  EXPECT_EQ(r.meta, "来源：实时 · 耗时 — · ¥0.0000 · r9");

  // A "run" that is no object is no result: the previous result must not be replaced by an empty one.
  EXPECT_EQ(failure(json::parse(R"({"run":5})")), "企业端未返回任务结果");
  EXPECT_EQ(failure(json::parse(R"({"run":"done","hint":"模板已下线"})")), "模板已下线");
}

TEST(RunBuilder, RetryAnswers) {
  // The prefix keeps the two outcomes apart: a submission without a new id reads "submitted:", not
  // an empty text that a failure could also give.
  auto text = [](const ApiResult &answer) {
    const RetryOutcome o = interpret_retry_answer(answer);
    if (const auto *s = std::get_if<RetrySubmitted>(&o)) return "submitted:" + s->new_run_id;
    return "failed:" + failure_text(std::get<LoadFailure>(o));
  };
  EXPECT_EQ(text(json::parse(R"({"run":{"run_id":"new-1"}})")), "submitted:new-1");
  // No new id: nothing is passed off as one.
  EXPECT_EQ(text(json::parse(R"({"run":{"run_id":""}})")), "submitted:");
  // Unlike a run from the form, a retry needs no result in the answer: without a run or a hint it
  // still counts as submitted, just without an id.
  EXPECT_EQ(text(json::parse(R"({"run":null})")), "submitted:");
  EXPECT_EQ(text(json::parse("{}")), "submitted:");
  // A hint without a run is the platform declining.
  EXPECT_EQ(text(json::parse(R"({"ok":false,"hint":"模板已下线"})")), "failed:模板已下线");
  EXPECT_EQ(text(ApiError{"x", 401}), "failed:登录已过期，请重新登录");
}

TEST(RunBuilder, ArtifactAddresses) {
  struct Case {
    const char *element;
    const char *base;
    std::string url;  // empty: unusable
  };
  const std::vector<Case> cases = {
      {R"({"format":"md","name":"a.md","download_url":"/files/a"})", "http://h:1//", "http://h:1/files/a"},
      {R"({"format":"md","download_url":"files/a"})", "http://h:1/", "http://h:1/files/a"},
      {R"({"format":"md","download_url":"files/a"})", "http://h:1", "http://h:1/files/a"},
      {R"({"format":"md","download_url":"https://cdn.example/x"})", "http://h:1", "https://cdn.example/x"},
      {R"({"format":"md","download_url":"http"})", "http://h:1", "http"},
      {R"({"format":"md","download_url":"ftp://x/y"})", "http://h:1", "http://h:1/ftp://x/y"},
      {R"({"format":"md","download_url":"htt"})", "http://h:1", "http://h:1/htt"},
      {R"({"format":"md","download_url":"HTTP://x"})", "http://h:1", "http://h:1/HTTP://x"},
      {R"({"format":"","download_url":"/a"})", "http://h:1", ""},
      {R"({"format":"md","download_url":5})", "http://h:1", ""},
      {R"("md")", "http://h:1", ""},
  };
  for (const auto &c : cases) {
    const auto a = parse_task_artifacts(json::parse(c.element), c.base);
    if (c.url.empty()) {
      EXPECT_FALSE(a.has_value()) << c.element;
      // Without an artifact there is no address to compare, and reading it would use an empty
      // optional.
      continue;
    }
    ASSERT_TRUE(a.has_value()) << c.element;
    EXPECT_EQ(a->download_url, c.url) << c.element;
  }
  // A missing name does not make an artifact unusable; it is just left empty.
  EXPECT_EQ(parse_task_artifacts(json::parse(R"({"format":"md","download_url":"/a"})"), "")->name, "");

  // The middle element has no address and is dropped without ending the list, and the others keep
  // their order.
  const auto list = artifacts_from_answer(
      json::parse(R"({"artifacts":[{"format":"md","name":"1","download_url":"/1"},{"format":"x"},
                                   {"format":"md","name":"2","download_url":"/2"}]})"),
      "http://h");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "1");
  EXPECT_EQ(list[1].name, "2");
  EXPECT_TRUE(artifacts_from_answer(json::parse(R"({"artifacts":null})"), "http://h").empty());
  EXPECT_TRUE(artifacts_from_answer(json::parse("[]"), "http://h").empty());
}

TEST(RunBuilder, RunPathsEncodeEachId) {
  // Each id is encoded alone before the path is put together, so the slash inside "a/b" becomes
  // %2F while those between the parts remain.
  EXPECT_EQ(task_run_path("a/b", ".."), "/api/ent/agents/a%2Fb/tasks/%2E%2E/run");
  EXPECT_EQ(task_run_detail_path("r#1"), "/api/ent/task-runs/r%231");
  EXPECT_EQ(task_run_artifacts_path("r?1"), "/api/ent/task-runs/r%3F1/artifacts");
}

} // namespace
} // namespace vestria
