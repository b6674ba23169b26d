#include "ent-app/api/session.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const auto session = vestria::parse_session_file_text(vestria::fuzz::text_of(data, size));
  if (session) {
    (void)vestria::valid_token(session->token);
    (void)vestria::role_label_for(session->role);
    // A record read back from its own written form is the same record.
    const auto again = vestria::parse_session_file_text(vestria::session_file_text(*session, session->token));
    if (!again || again->token != session->token || again->tenant_id != session->tenant_id ||
        again->permissions != session->permissions || again->saved_at != session->saved_at)
      __builtin_trap();
  }
  return 0;
}
