// The network self-test's result line for each outcome.
#include <gtest/gtest.h>

#include <sstream>

#include "ent-app/api/net_test.h"
#include "tests/sample_platform/sample_platform.h"

namespace vestria {
namespace {

using sample::Fault;

// Runs the network self-test against a sample platform and compares the status, the printed line
// and the requests that arrived. The fixture starts the platform, run() points a new client at it
// and captures the output, and answer() replaces the reply of one path. The steps go login,
// health, agents, and the first failure ends the run with status 2. The tables reset the platform
// before each row, so that replies and logged requests do not carry over.
struct Outcome {
  int status;
  std::string line;
};

class NetTest : public ::testing::Test {
 protected:
  // A fatal assertion here keeps the test body from running, so no test talks to a platform that
  // did not start.
  void SetUp() override { ASSERT_GT(platform_.start(), 0); }
  Outcome run() {
    ClientOptions o;
    o.base_url = platform_.base_url();
    auto client = build_api_client(o);
    std::ostringstream out;
    const int status = run_net_test(*client, out);
    return {status, out.str()};
  }
  // Replies for different paths stand side by side: a row may set one for login, health and agents
  // in turn. Paths without one get the platform's normal answer.
  void answer(const std::string &path, int status, const std::string &body) {
    Fault f;
    f.path = path;
    f.status = status;
    f.body = body;
    platform_.set_fault(f);
  }
  sample::SamplePlatform platform_;
};

TEST_F(NetTest, AllStepsAnswer) {
  const Outcome o = run();
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.line, "NET-TEST OK token_len=44 agents=10 service=vestria-ent-platform version=2.6.3\n");
  // Health and agents carry the token of the login.
  const auto log = platform_.requests();
  // Must stop the test on a mismatch, because the lines below index the log up to 2.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_FALSE(log[0].has_header("Authorization"));
  EXPECT_EQ(log[0].body, R"({"access_code":"QARTEMO-BZK-7315"})");
  EXPECT_EQ(log[1].target, "/api/ent/health");
  EXPECT_EQ(log[1].header("Authorization").substr(0, 7), "Bearer ");
  EXPECT_EQ(log[2].target, "/api/ent/agents");
}

TEST_F(NetTest, MembersReadByTheirRules) {
  struct Case {
    const char *login, *health, *agents, *line;
  };
  // token_len counts bytes: "令牌" is two characters of three UTF-8 bytes, so 6. A count is taken
  // only as an integer that fits 64 signed bits: -3 and 9223372036854775807 pass, while one more
  // than that, or 12.0, gives 0. Health members of a wrong type print as empty text.
  const Case cases[] = {
      {R"({"token":"0123456789abcdef0123456789abcdef"})", R"({"version":"1"})", R"({"agents":[]})",
       "NET-TEST OK token_len=32 agents=0 service= version=1\n"},
      {R"({"token":"令牌"})", R"({"service":5,"version":null})", R"({"count":-3})",
       "NET-TEST OK token_len=6 agents=-3 service= version=\n"},
      {R"({"token":"t"})", R"([])", R"({"count":9223372036854775808})", "NET-TEST OK token_len=1 agents=0 service= version=\n"},
      {R"({"token":"t"})", R"({"service":"s","version":"v"})", R"({"count":12.0})",
       "NET-TEST OK token_len=1 agents=0 service=s version=v\n"},
      {R"({"token":"t"})", R"({"service":"s","version":"v"})", R"({"count":9223372036854775807})",
       "NET-TEST OK token_len=1 agents=9223372036854775807 service=s version=v\n"},
  };
  for (const auto &c : cases) {
    platform_.reset();
    answer("/api/ent/auth/login", 200, c.login);
    answer("/api/ent/health", 200, c.health);
    answer("/api/ent/agents", 200, c.agents);
    const Outcome o = run();
    EXPECT_EQ(o.status, 0) << c.line;
    EXPECT_EQ(o.line, c.line);
  }
}

TEST_F(NetTest, FirstFailureStops) {
  struct Case {
    const char *path;
    int status;
    const char *body;
    const char *line;
    std::size_t requests;
  };
  // The request count shows where the run stopped: a failed health step leaves 2, so agents was
  // not asked. A 200 with an empty token fails the login with the same text as a 401.
  const Case cases[] = {
      {"/api/ent/auth/login", 401, R"({"error":"ACCESS_CODE_INVALID"})", "NET-TEST FAIL: login: 登录已过期，请重新登录\n", 1},
      {"/api/ent/auth/login", 200, R"({"token":""})", "NET-TEST FAIL: login: 登录已过期，请重新登录\n", 1},
      {"/api/ent/health", 503, "", "NET-TEST FAIL: health: 平台服务暂不可用（HTTP 503）\n", 2},
      {"/api/ent/agents", 404, "", "NET-TEST FAIL: agents: 接口未上线（404）\n", 3},
      {"/api/ent/agents", 200, "not json", "NET-TEST FAIL: agents: 企业端的应答无法读取（不是有效的 JSON 数据）\n", 3},
  };
  for (const auto &c : cases) {
    platform_.reset();
    answer(c.path, c.status, c.body);
    const Outcome o = run();
    EXPECT_EQ(o.status, 2);
    if (c.line) {
      EXPECT_EQ(o.line, c.line);
    } else {
      EXPECT_EQ(o.line.rfind("NET-TEST FAIL: agents: 网络不可用：响应不是 JSON：", 0), 0u) << o.line;
    }
    EXPECT_EQ(platform_.requests().size(), c.requests) << c.path;
  }
}

TEST_F(NetTest, Unreachable) {
  platform_.stop();
  const Outcome o = run();
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.line.rfind("NET-TEST FAIL: login: 网络不可用：", 0), 0u) << o.line;
  // The reason after the prefix depends on the transport, so only its presence is checked: the
  // line must be longer than prefix and line break alone.
  EXPECT_GT(o.line.size(), std::string("NET-TEST FAIL: login: 网络不可用：\n").size());
}

} // namespace
} // namespace vestria
