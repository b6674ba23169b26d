#include "ent-app/main/pages/health/health.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace vestria;
  const auto outcome = kb_health_outcome(fuzz::answers(fuzz::text_of(data, size), 1).front());
  if (const auto *s = std::get_if<KbHealthSnapshot>(&outcome)) fuzz::show(s->rows);
  return 0;
}
