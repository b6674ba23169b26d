#include "ent-app/main/app/row_list.h"
#include "ent-app/main/pages/cockpit/cockpit.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace vestria;
  const auto outcome = cockpit_outcome(fuzz::answers(fuzz::text_of(data, size), kCockpitPaths.size()));
  if (const auto *s = std::get_if<CockpitSnapshot>(&outcome)) {
    (void)cockpit_texts(*s);
    (void)rows_of(s->recent_runs)->to_list();
    (void)rows_of(s->duty_agents)->to_list();
  } else if (const auto *f = std::get_if<LoadFailure>(&outcome)) {
    (void)unavailable_text(*f);
  }
  return 0;
}
