// The service health answer (also read by the settings page and the network self-test).
#include "tests/sample_platform/sample_platform.h"

namespace vestria::sample {

// Answers one GET route with a constant document: service identity, model usage with its limits,
// and compliance flags. Nothing is measured, so the figures stay the same however many requests
// are served. The agent count of 10 matches the agent table by hand and has to be edited along
// with it.
void register_health_routes(SamplePlatform &p) {
  p.route("GET", "/api/ent/health", [](const httplib::Request &, httplib::Response &res) {
    // The nested llm and compliance braces become objects because each element is a pair led by a
    // string.
    SamplePlatform::reply(
        res, 200,
        Json{{"service", "vestria-ent-platform"},
             {"version", "2.6.3"},
             {"status", "ok"},
             {"agents", 10},
             {"kb_docs", 128},
             {"llm",
              {{"model", "qwen-max-ent"},
               {"daily_calls", 1342},
               {"daily_calls_limit", 20000},
               {"tokens_in", 1804530},
               {"tokens_in_limit", 30000000},
               {"tokens_out", 622870},
               {"tokens_out_limit", 10000000},
               {"cache_hits", 418},
               {"degraded_calls", 3}}},
             {"compliance",
              {{"ai_generated", true},
               {"tenant_data_isolated", true},
               {"no_training_on_customer_data", true},
               {"accuracy_not_guaranteed", true},
               {"human_review_required_for_sensitive", true},
               {"data_location", "中国大陆（华东 2 区）"}}}});
  });
}

} // namespace vestria::sample
