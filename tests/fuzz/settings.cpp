#include "ent-app/main/app/row_list.h"
#include "ent-app/main/pages/settings/settings.h"
#include "tests/fuzz/fuzz_input.h"

// The health answer, with and without a stored session.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace vestria;
  SettingsInputs inputs;
  inputs.health = fuzz::answers(fuzz::text_of(data, size), 1).front();
  inputs.base_url = "https://ent.vestria.example";
  const std::filesystem::path dir = "/nonexistent/vestria-fuzz";
  (void)rows_of(build_settings_info(inputs, dir).items)->to_list();
  inputs.session = Session{"tok", "t-1", "示例企业", "enterprise", "admin", {"agents.read"}, 1};
  (void)rows_of(build_settings_info(inputs, dir).items)->to_list();
  return 0;
}
