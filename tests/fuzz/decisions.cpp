#include "ent-app/main/pages/decisions/decisions.h"
#include "tests/fuzz/fuzz_input.h"

// The ledger and the pending approvals.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace vestria;
  const std::vector<ApiResult> answers = fuzz::answers(fuzz::text_of(data, size), 2);
  const auto outcome = decisions_outcome(answers[0], answers[1]);
  if (const auto *s = std::get_if<DecisionsSnapshot>(&outcome)) {
    fuzz::show(s->entries);
    fuzz::show(s->approvals);
    (void)decisions_status_text(*s);
  }
  return 0;
}
