// One sample platform for all tests of a suite: started once on a free loopback port, with its faults and request
// log cleared before each test. Derive a suite from it and reach the server as platform_.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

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
  void SetUp() override { platform_->reset(); }

  // A fault that answers `path` with `status` and `body` (any method unless `method` is given).
  static sample::Fault answer(const std::string &path, int status, std::optional<std::string> body,
                              const std::string &method = {}) {
    sample::Fault f;
    f.method = method;
    f.path = path;
    f.status = status;
    f.body = std::move(body);
    return f;
  }

  static inline sample::SamplePlatform *platform_ = nullptr;
};

} // namespace vestria::test
