#include "ent-app/main/app/prefs.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const vestria::Prefs prefs = vestria::parse_prefs(vestria::fuzz::text_of(data, size));
  if (prefs.skin_index < 0 || prefs.skin_index > 11) __builtin_trap();
  // What is written back reads as the same record.
  if (vestria::parse_prefs(vestria::prefs_text(prefs)) != prefs) __builtin_trap();
  return 0;
}
