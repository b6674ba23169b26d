// The sample-platform fixture of the agents page: an emptied task-road cache and no run delay per test.
#pragma once

#include <string>

#include "ent-app/main/app/app_state.h"
#include "tests/common/platform_fixture.h"

namespace vestria::test {

class AgentsPlatform : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    set_run_delay(0);
    app_state_lock()->clear_tenant_data();
  }

  // Every run of the platform takes `ms` before it answers.
  static void set_run_delay(int ms) {
    httplib::Client client("127.0.0.1", platform_->port());
    auto res = client.Post("/__control/run-delay", "{\"delay_ms\":" + std::to_string(ms) + "}", "application/json");
    ASSERT_TRUE(res && res->status == 200);
  }
};

} // namespace vestria::test
