// "--net-test": log in as the demo tenant, then read the health and the agent list.
#pragma once

#include <ostream>

#include "ent-app/api/api_client.h"

namespace vestria {

// Writes the one result line to `out`; 0 when every step answered, else 2.
int run_net_test(ApiClient &client, std::ostream &out);
// The same on a client of its own (VESTRIA_ENT_BASE or the built-in endpoint), writing to standard output.
int run_net_test();

} // namespace vestria
