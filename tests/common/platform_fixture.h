// The sample-platform fixture: one in-process platform per test suite, a fresh request log and fault list and
// a signed-in process client per test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    return fault("GET", path, status, std::move(body));
  }

  // A fault answering `method` (empty: any) on `path` with `status` and `body`.
  static sample::Fault fault(const std::string &method, const std::string &path, int status,
                             std::string body = R"({"error":"boom"})") {
    sample::Fault f;
    f.method = method;
    f.path = path;
    f.status = status;
    f.body = std::move(body);
    return f;
  }

  // Makes `method` `path` answer `status` with `body` until the next test.
  static void fail_route(const char *method, const char *path, int status, std::string body = R"({"error":"boom"})") {
    platform_->set_fault(fault(method, path, status, std::move(body)));
  }

  // Makes GET `path` answer `status` with `body` until the next test.
  static void fail(const char *path, int status, std::string body = R"({"error":"boom"})") {
    fail_route("GET", path, status, std::move(body));
  }

  // Requests of `method` received so far, the control routes left out.
  static std::vector<sample::RecordedRequest> requests(const std::string &method) {
    std::vector<sample::RecordedRequest> out;
    for (const auto &r : platform_->requests()) {
      if (r.method == method && r.path.rfind("/__control", 0) != 0) out.push_back(r);
    }
    return out;
  }

  static inline sample::SamplePlatform *platform_ = nullptr;
};

} // namespace vestria::test
