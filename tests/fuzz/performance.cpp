#include "ent-app/main/pages/performance/performance.h"
#include "tests/fuzz/fuzz_input.h"

// The figures and the ranking.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace vestria;
  const auto outcome = performance_outcome(fuzz::answers(fuzz::text_of(data, size), 2));
  if (const auto *s = std::get_if<PerformanceSnapshot>(&outcome)) fuzz::show(s->ranking);
  return 0;
}
