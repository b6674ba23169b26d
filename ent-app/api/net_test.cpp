/*
 * Checks the platform end to end with three blocking requests on one client, stopping at the first
 * failure. Login must come first: it sets the token that the two authorised requests after it
 * send.
 */
#include "ent-app/api/net_test.h"

#include <iostream>
#include <string>

#include <vestria/settings.h>

#include "common/json_util.h"
#include "ent-app/api/login.h"

namespace vestria {

int run_net_test(ApiClient &client, std::ostream &out) {
  auto fail = [&out](const char *step, const ApiError &e) {
    out << "NET-TEST FAIL: " << step << ": " << api_error_message(e) << "\n" << std::flush;
    return 2;
  };
  const ApiResult login = access_code_login(client, settings::kDemoAccessCode);
  if (!login.ok()) return fail("login", login.error());
  const ApiResult health = api_request(client, "GET", "/api/ent/health", std::nullopt, true);
  if (!health.ok()) return fail("health", health.error());
  const ApiResult agents = api_request(client, "GET", "/api/ent/agents", std::nullopt, true);
  if (!agents.ok()) return fail("agents", agents.error());

  // Only the token's length is printed, which shows that one arrived without putting it in the
  // output.
  out << "NET-TEST OK token_len=" << json_string(login.value(), "token").size()
      << " agents=" << json_i64(agents.value(), "count", 0) << " service=" << json_string(health.value(), "service")
      << " version=" << json_string(health.value(), "version") << "\n"
      << std::flush;
  return 0;
}

int run_net_test() {
  // The new client starts with an empty token, so the requests depend on the demo login alone.
  auto client = build_api_client();
  return run_net_test(*client, std::cout);
}

} // namespace vestria
