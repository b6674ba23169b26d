#include "ent-app/main/shell/portal_handover.h"
#include "portal/launch/portal_launch.h"
#include "portal/launch/portal_theme.h"
#include "tests/fuzz/fuzz_input.h"

// "portal-theme.json" as both programs read it: the one member reader, then the workspace's rule (the member as
// stored, one of its ten themes) and the portal's (trimmed, one of its eleven).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view text = vestria::fuzz::text_of(data, size);
  if (const auto id = vestria::portal::stored_theme_member(text)) {
    // What is written back reads as the same text.
    if (vestria::portal::stored_theme_member(vestria::portal_theme_file_text(*id)) != id) __builtin_trap();
    (void)vestria::portal_theme_position(*id);
  }
  if (const auto id = vestria::portal::theme_from_file_text(text)) {
    if (!vestria::portal::is_portal_theme(*id)) __builtin_trap();
  }
  return 0;
}
