// A gtest fixture with one in-process sample platform per suite: every test starts with no faults, an
// empty request log and the process-wide client logged in as a member of the demo tenant.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/common/test_support.h"
#include "tests/sample_platform/sample_platform.h"

namespace vestria::test {

class PlatformTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform_ = new sample::SamplePlatform;
    ASSERT_GT(platform_->start(), 0);
  }
  static void TearDownTestSuite() {
    delete platform_;
    platform_ = nullptr;
  }
  void SetUp() override {
    platform_->reset();
    use_state_client(platform_->base_url(), platform_->issue_token("member", ""));
  }

  // Makes `method` `path` answer `status` with `body` until the next test.
  static void fail_route(const char *method, const char *path, int status, std::string body = R"({"error":"boom"})") {
    sample::Fault f;
    f.method = method;
    f.path = path;
    f.status = status;
    f.body = std::move(body);
    platform_->set_fault(f);
  }

  static inline sample::SamplePlatform *platform_ = nullptr;
};

} // namespace vestria::test
