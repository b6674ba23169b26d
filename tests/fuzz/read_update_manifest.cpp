#include "ent-app/main/shell/update.h"
#include "tests/fuzz/fuzz_input.h"

// The manifest text, optionally after "<own version>" and 0x1E.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view input = vestria::fuzz::text_of(data, size);
  auto [own, manifest] = vestria::fuzz::split_first(input);
  if (manifest.empty()) {
    manifest = input;
    own = "0.8.1";
  }
  if (const auto offer = vestria::read_update_manifest(manifest, own)) {
    if (vestria::parse_version(offer->version) <= vestria::parse_version(own)) __builtin_trap();
    (void)vestria::update_offer_text(*offer);
    (void)vestria::update_address_allowed(offer->url);
  }
  return 0;
}
