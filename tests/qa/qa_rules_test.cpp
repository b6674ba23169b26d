// The QA mode's pure rules: the environment values, the printed forms and the approval it picks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "ent-app/main/qa/qa.h"

namespace vestria {
namespace {

using nlohmann::json;

// The parser accepts ASCII digits with at most one leading plus, up to 4294967295, which is 2^32 -
// 1. One more, 4294967296, no longer fits and yields the fallback passed by the caller, here 3440.
// Zero is a valid value, not a sign of a missing one.
TEST(QaEnvironment, SizeIsAStrictUnsigned32BitDecimal) {
  struct Case {
    const char *value;  // nullptr: unset
    std::uint32_t expected;
  };
  // In the last row the literal is split after \xFF because a hex escape takes in every hex digit
  // that follows: unsplit, the 6 and 0 would become part of the escape.
  const Case cases[] = {
      {nullptr, 3440},      {"", 3440},           {"2560", 2560},     {"+2560", 2560},
      {"+", 3440},          {"-", 3440},          {"-2560", 3440},    {"++2560", 3440},
      {"2560a", 3440},      {" 2560", 3440},      {"2560 ", 3440},    {"0x10", 3440},
      {"0", 0},             {"4294967295", 4294967295u},              {"4294967296", 3440},
      {"25600000000", 3440}, {"\xEF\xBC\x92\xEF\xBC\x95", 3440} /* full-width digits */,
      {"25\xFF" "60", 3440} /* not UTF-8 */,
  };
  for (const Case &c : cases) {
    // The variable is removed rather than emptied, so that the unset case stays distinct from the
    // row with an empty value.
    if (c.value == nullptr) ::unsetenv("VESTRIA_QA_W");
    else ::setenv("VESTRIA_QA_W", c.value, 1);
    EXPECT_EQ(qa_size_from_env("VESTRIA_QA_W", 3440), c.expected) << (c.value ? c.value : "(unset)");
  }
  ::unsetenv("VESTRIA_QA_W");
}

TEST(QaEnvironment, ScenarioTextIsAbsentOnlyWhenUnsetOrNotUtf8) {
  ::unsetenv("VESTRIA_QA_ENT");
  EXPECT_FALSE(qa_env_text("VESTRIA_QA_ENT").has_value());
  ::setenv("VESTRIA_QA_ENT", "", 1);
  // An empty value is still a present one: an empty optional would not equal QString(), so this
  // tells set-but-empty from unset.
  EXPECT_EQ(qa_env_text("VESTRIA_QA_ENT"), QString());
  ::setenv("VESTRIA_QA_ENT", " wf", 1);
  // The leading space survives, since the text is handed on untrimmed.
  EXPECT_EQ(qa_env_text("VESTRIA_QA_ENT"), QStringLiteral(" wf"));
  ::setenv("VESTRIA_QA_ENT", "演示", 1);
  EXPECT_EQ(qa_env_text("VESTRIA_QA_ENT"), QStringLiteral("演示"));
  // A byte that UTF-8 never uses, a lead byte without its continuation, and an encoded surrogate:
  // each makes the whole value absent instead of being replaced by a substitute character.
  for (const char *bad : {"wf\xFF", "\xC3\x28", "\xED\xA0\x80" /* surrogate */}) {
    ::setenv("VESTRIA_QA_ENT", bad, 1);
    EXPECT_FALSE(qa_env_text("VESTRIA_QA_ENT").has_value());
  }
  ::unsetenv("VESTRIA_QA_ENT");
}

TEST(QaLines, ScaleAndSizeForms) {
  EXPECT_EQ(qa_scale_text(1.0), "1");
  EXPECT_EQ(qa_scale_text(1.25), "1.25");
  EXPECT_EQ(qa_scale_text(1.5), "1.5");
  EXPECT_EQ(qa_scale_text(1.1), "1.1");  // shortest float form, not the double's 1.100000023841858
  EXPECT_EQ(qa_size_text(QSize(3440, 1440)), "QSize(3440, 1440)");
}

TEST(QaApproveAction, FirstPendingTaskWithItsTaskRun) {
  // In these rows run_id names the task run and workflow_run_id the workflow run, whereas run_id
  // in a pending task holds the workflow run. The action text is task, task run, workflow run, so
  // t1 on wfr-1 gives approve:t1|r-1|wfr-1.
  const json runs = {{"runs",
                      {{{"run_id", "r-old"}, {"workflow_run_id", "wfr-1"}},
                       {{"run_id", "r-1"}, {"workflow_run_id", "wfr-1"}},
                       {{"run_id", 7}, {"workflow_run_id", "wfr-2"}},
                       {{"run_id", "r-3"}, {"workflow_run_id", ""}},
                       "not an object",
                       {{"run_id", "r-4"}, {"workflow_run_id", "wfr-4"}}}}};
  const json two_pending = {{"pending", {{{"task_id", "t1"}, {"run_id", "wfr-1"}}, {{"task_id", "t4"}, {"run_id", "wfr-4"}}}}};
  // The same failure weighs differently by side: as the pending answer it leaves no action at all,
  // as the run list it only costs the mapping, and the workflow run's id fills both places.
  const ApiError down{"网络不可用", 0};
  struct Case {
    const char *name;
    ApiResult pending, runs;
    std::optional<std::string> expected;
  };
  // No action comes back only when there is no first entry to read. A malformed first entry still
  // gives one, with its fields empty, and the search does not move on to the next task.
  const Case cases[] = {
      {"a later run replaces an earlier one; only the first task counts", two_pending, runs, "approve:t1|r-1|wfr-1"},
      {"a non-text run id leaves the workflow run unmapped", json{{"pending", {{{"task_id", "t2"}, {"run_id", "wfr-2"}}}}},
       runs, "approve:t2|wfr-2|wfr-2"},
      {"unknown workflow run", json{{"pending", {{{"task_id", "t9"}, {"run_id", "wfr-9"}}}}}, runs,
       "approve:t9|wfr-9|wfr-9"},
      {"run list failed", two_pending, down, "approve:t1|wfr-1|wfr-1"},
      {"run list not an object", two_pending, json::array(), "approve:t1|wfr-1|wfr-1"},
      {"first task not an object", json{{"pending", {42, {{"task_id", "t1"}, {"run_id", "wfr-1"}}}}}, runs,
       "approve:||"},
      {"ids that are not texts", json{{"pending", {{{"task_id", 3}, {"run_id", nullptr}}}}}, runs, "approve:||"},
      {"pending failed", down, runs, std::nullopt},
      {"no pending task", json{{"pending", json::array()}}, runs, std::nullopt},
      {"pending not an array", json{{"pending", json::object()}}, runs, std::nullopt},
      {"answer without pending", json{{"count", 0}}, runs, std::nullopt},
      {"answer not an object", json::array({{{"task_id", "t1"}}}), runs, std::nullopt},
  };
  for (const Case &c : cases) EXPECT_EQ(qa_approve_action(c.pending, c.runs), c.expected) << c.name;
}

} // namespace
} // namespace vestria
