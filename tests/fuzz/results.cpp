#include "ent-app/main/pages/results/actions.h"
#include "ent-app/main/pages/results/export.h"
#include "ent-app/main/pages/tasks/tasks.h"
#include "tests/fuzz/fuzz_input.h"

// An action's answer, an approval row key, and the artifact names and texts an export turns into a file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace vestria;
  const auto [key, rest] = fuzz::split_first(fuzz::text_of(data, size));
  (void)parse_approval_key(key);
  const ApiResult answer = fuzz::answers(rest, 1).front();
  if (!answer.ok()) return 0;
  (void)read_action_answer(answer.value());
  const std::string text(key);
  for (const TaskArtifact &a : artifacts_from_answer(answer.value(), "https://ent.vestria.example"))
    (void)artifact_file_name(a.name, text, "d0-000000", a.format);
  for (const char *format : {"md", "csv", "json", "txt"})
    (void)export_content(format, text, text, "d0-000000", latest_output_lines(text));
  return 0;
}
