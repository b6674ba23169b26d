#include "ent-app/main/pages/members/members.h"
#include "tests/fuzz/fuzz_input.h"

// The member list and the organisation overview.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace vestria;
  const auto outcome = members_outcome(fuzz::answers(fuzz::text_of(data, size), 2));
  if (const auto *s = std::get_if<MembersSnapshot>(&outcome)) {
    fuzz::show(s->member_entries);
    fuzz::show(s->org_stats);
  }
  return 0;
}
