#include "ent-app/main/app/row_list.h"
#include "ent-app/main/pages/agents/agents.h"
#include "tests/fuzz/fuzz_input.h"

// The agent list and a template list: the answer's JSON, as both lists read it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace vestria;
  const ApiResult answer = fuzz::answers(fuzz::text_of(data, size), 1).front();
  if (!answer.ok()) {
    (void)api_error_message(answer.error());
    return 0;
  }
  std::vector<AgentRow> agents;
  for (const AgentSummary &a : agents_from_answer(answer.value())) {
    agents.push_back(agent_row_from(a));
    (void)agent_tasks_path(a.id);
  }
  (void)rows_of(agents)->to_list();
  std::vector<TaskTemplateRow> templates;
  for (const TaskTemplate &t : templates_from_answer(answer.value())) {
    templates.push_back(template_row_from(t));
    (void)rows_of(form_rows_for(t))->to_list();
  }
  (void)rows_of(templates)->to_list();
  return 0;
}
