// A test suite that talks to the in-process sample platform: one server per suite, faults and the request log
// cleared before each test, and the process-wide client pointed at it with a member's token.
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
    use_state_client(platform_->base_url(), platform_->issue_token("member", "user3@lanxu-demo.cn"));
  }

  // Answers GET `path` with `status` and `body` until reset.
  static void fail(const char *path, int status, std::string body = R"({"error":"boom"})") {
    sample::Fault f;
    f.method = "GET";
    f.path = path;
    f.status = status;
    f.body = std::move(body);
    platform_->set_fault(f);
  }

  static inline sample::SamplePlatform *platform_ = nullptr;
};

} // namespace vestria::test
