#include "ent-app/main/pages/solutions/solutions.h"
#include "tests/fuzz/fuzz_input.h"

// The chosen category key, then the industries and the categories.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace vestria;
  const auto [key, rest] = fuzz::split_first(fuzz::text_of(data, size));
  const auto outcome = solutions_outcome(fuzz::answers(rest, 2), key);
  if (const auto *s = std::get_if<SolutionsSnapshot>(&outcome)) {
    fuzz::show(s->entries);
    fuzz::show(s->categories);
  }
  return 0;
}
