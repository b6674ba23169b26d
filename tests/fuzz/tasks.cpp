#include "common/qtext.h"
#include "ent-app/main/pages/tasks/tasks.h"
#include "tests/fuzz/fuzz_input.h"

// A run answer as the run form, the retry and the latest-run view read it, and an artifact list.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace vestria;
  const std::vector<ApiResult> answers = fuzz::answers(fuzz::text_of(data, size), 2);
  (void)interpret_run_answer(answers[0]);
  (void)interpret_retry_answer(answers[0]);
  if (answers[0].ok()) {
    const nlohmann::json &answer = answers[0].value();
    const nlohmann::json run = answer.is_object() && answer.contains("run") ? answer["run"] : answer;
    (void)format_run_meta(run);
    (void)run_mode_badge(run);
    if (run.is_object() && run.contains("output") && run["output"].is_string()) {
      const std::string output = run["output"].get<std::string>();
      (void)line_items(latest_output_lines(output));
      (void)line_items(run_output_lines(output));
    }
  }
  if (answers[1].ok()) (void)artifacts_from_answer(answers[1].value(), "https://ent.vestria.example");
  return 0;
}
