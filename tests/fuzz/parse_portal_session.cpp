#include "portal/launch/portal_launch.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const auto session = vestria::portal::parse_portal_session(vestria::fuzz::text_of(data, size));
  if (session && session->token.empty()) __builtin_trap();
  return 0;
}
