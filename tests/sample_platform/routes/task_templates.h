// The task templates of the sample tenant's agents, shared by the template list and the run routes.
#pragma once

#include <string>
#include <vector>

#include "tests/sample_platform/sample_platform.h"

namespace vestria::sample {

struct SampleInput {
  std::string key, label, placeholder;
  bool required = false;
};

// What a run of the template answers.
enum class RunBehaviour { Succeed, Hint, Fail };

struct SampleTemplate {
  std::string id, name, tagline, desc, format;
  std::vector<SampleInput> inputs;
  RunBehaviour behaviour = RunBehaviour::Succeed;
};

// The templates of one agent (agents without their own set get two generic ones named after them).
std::vector<SampleTemplate> templates_of(const std::string &agent_id, const std::string &agent_name);
Json template_json(const SampleTemplate &t);
// The name of a catalogue agent; empty for an unknown id.
std::string sample_agent_name(const std::string &agent_id);

} // namespace vestria::sample
