#include "ent-app/api/api_client.h"
#include "tests/fuzz/fuzz_input.h"

// An error answer's body under every status the wording tells apart.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string body(vestria::fuzz::text_of(data, size));
  for (const std::uint16_t status : {0, 400, 401, 403, 404, 409, 429, 500, 502}) {
    const vestria::ApiError error = vestria::parse_api_error(vestria::HttpFailure{status, body, body});
    if (error.status != status) __builtin_trap();
    (void)vestria::api_error_message(error);
  }
  (void)vestria::short_time(body);
  return 0;
}
