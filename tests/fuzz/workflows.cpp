#include "ent-app/main/app/row_list.h"
#include "ent-app/main/pages/workflows/run_query.h"
#include "ent-app/main/pages/workflows/workflows.h"
#include "tests/fuzz/fuzz_input.h"

// The three answers of a load (flows, pending approvals, runs), and the first one read as a run query.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace vestria;
  const std::vector<ApiResult> answers = fuzz::answers(fuzz::text_of(data, size), kWorkflowsPaths.size());
  const auto outcome = build_workflows(answers);
  if (const auto *s = std::get_if<WorkflowsSnapshot>(&outcome)) {
    (void)rows_of(s->flows)->to_list();
    (void)rows_of(s->approvals)->to_list();
  }
  if (answers[0].ok()) {
    const auto lines = run_query_lines(answers[0].value(), "run_seed_wait01");
    (void)run_query_status_text("run_seed_wait01", lines.size());
  } else {
    (void)run_query_failure_text(answers[0].error());
  }
  return 0;
}
