// A test suite against one in-process sample platform: started once per suite, faults and the request log
// cleared and the process-wide client pointed at it (with a member's token) before every test.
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

  // A GET fault for `path` answering `status` with `body`.
  static sample::Fault fault(const char *path, int status, std::string body = R"({"error":"boom"})") {
    sample::Fault f;
    f.method = "GET";
    f.path = path;
    f.status = status;
    f.body = std::move(body);
    return f;
  }

  static inline sample::SamplePlatform *platform_ = nullptr;
};

} // namespace vestria::test
