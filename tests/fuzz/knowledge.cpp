#include "ent-app/main/app/row_list.h"
#include "ent-app/main/pages/knowledge/knowledge.h"
#include "tests/fuzz/fuzz_input.h"

// The document list and, when a second answer is there, the search answer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace vestria;
  const std::string_view input = fuzz::text_of(data, size);
  const std::vector<ApiResult> answers = fuzz::answers(input, 2);
  std::optional<ApiResult> search;
  if (fuzz::split_first(input).second.size() > 0) search = answers[1];
  const KbOutcome outcome = build_kb_outcome(answers[0], search);
  if (const auto *s = std::get_if<KbSnapshot>(&outcome)) {
    (void)rows_of(s->docs)->to_list();
    (void)rows_of(s->hits)->to_list();
  }
  return 0;
}
