// The platform client against the in-process sample platform: what goes on the wire and how answers read.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <vestria/settings.h>

#include "ent-app/api/api_client.h"
#include "tests/sample_platform/sample_platform.h"

namespace vestria {
namespace {

using sample::Fault;
using sample::RecordedRequest;
using sample::SamplePlatform;

// Sends requests through a real client to one in-process platform and checks both ends of the
// exchange. A test usually arms a canned answer with fault(answer(...)), calls api_request or
// http_exchange, then compares the result with the request log the platform kept. The platform is
// shared by the suite, so its log and settings are state that reset() must renew before each test,
// and again inside tests that loop over cases. Tests about addresses and the environment call
// build_api_client directly, since client() fills in the platform's own address.
class ClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform_ = new SamplePlatform();
    // start() returns the listening port, so zero or less counts as a failed start.
    ASSERT_GT(platform_->start(), 0);
  }
  static void TearDownTestSuite() {
    platform_->stop();
    delete platform_;
    platform_ = nullptr;
  }
  void SetUp() override { platform_->reset(); }

  static std::shared_ptr<ApiClient> client(ClientOptions o = {}) {
    // Only an absent base_url is filled in. One that is set is kept as given, which lets a test
    // pass the platform's address with a slash added.
    if (!o.base_url) o.base_url = platform_->base_url();
    return build_api_client(o);
  }
  static void fault(Fault f) { platform_->set_fault(f); }
  // Passing nullopt as the body leaves it unset, so the caller can ask for a generated body
  // through `size` instead.
  static Fault answer(const std::string &path, int status, std::optional<std::string> body) {
    Fault f;
    f.path = path;
    f.status = status;
    f.body = std::move(body);
    return f;
  }
  static RecordedRequest only_request() {
    auto log = platform_->requests();
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. The next line therefore has to cope with an empty log itself.
    EXPECT_EQ(log.size(), 1u);
    return log.empty() ? RecordedRequest{} : log.back();
  }

  static SamplePlatform *platform_;
};
SamplePlatform *ClientTest::platform_ = nullptr;

// Searching backwards from position 0 can match only at offset 0, so the rest of a long string is
// not scanned.
bool starts_with(const std::string &s, const std::string &prefix) { return s.rfind(prefix, 0) == 0; }

TEST_F(ClientTest, RequestRules) {
  struct Case {
    const char *name;
    const char *method;
    // nullopt means that no body is given, which differs from an empty object: that one is sent as
    // "{}" with a length of 2.
    std::optional<nlohmann::ordered_json> body;
    bool with_auth;
    const char *token;
    // expectations
    const char *authorization;  // nullptr: header absent
    const char *content_type;   // nullptr: header absent
    const char *content_length; // nullptr: header absent
    std::string wire_body;
  };
  nlohmann::ordered_json login{{"email", "a@b.cn"}, {"password", " p w "}};
  // "z" stands before "a" on purpose: a container that sorts its keys would swap them, so this
  // case shows that member order survives. The login body above is already alphabetical and could
  // not show it.
  nlohmann::ordered_json nested{{"z", 1}, {"a", {{"y", true}, {"b", nullptr}}}, {"list", {1, "二", 3.5}}};
  // A token goes out only when auth is wanted and the token is not empty. POST and PUT without a
  // body still announce length 0, while a GET without one has no length header. Lengths count the
  // compact JSON: {"q":"x"} is 1+3+1+3+1 = 9 bytes.
  const Case cases[] = {
      {"get with token", "GET", std::nullopt, true, "tok-1", "Bearer tok-1", nullptr, nullptr, ""},
      {"get, auth wanted, no token", "GET", std::nullopt, true, "", nullptr, nullptr, nullptr, ""},
      {"get, token, auth not wanted", "GET", std::nullopt, false, "tok-1", nullptr, nullptr, nullptr, ""},
      {"post without body", "POST", std::nullopt, true, "t", "Bearer t", nullptr, "0", ""},
      {"put without body", "PUT", std::nullopt, false, "t", nullptr, nullptr, "0", ""},
      {"post body in member order", "POST", login, false, "t", nullptr, "application/json", "37",
       R"({"email":"a@b.cn","password":" p w "})"},
      {"put nested, compact, UTF-8", "PUT", nested, true, "t", "Bearer t", "application/json", nullptr,
       "{\"z\":1,\"a\":{\"y\":true,\"b\":null},\"list\":[1,\"二\",3.5]}"},
      {"get with a body sends it", "GET", nlohmann::ordered_json{{"q", "x"}}, false, "", nullptr, "application/json",
       "9", ""},
      {"post with an empty object", "POST", nlohmann::ordered_json::object(), false, "", nullptr, "application/json",
       "2", "{}"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    platform_->reset();
    // The fault names the bare path while the request adds "?x=1", so it is matched without the
    // query. The target check below then shows that the query did reach the wire.
    fault(answer("/api/ent/echo", 200, R"({"ok":true})"));
    auto cl = client();
    set_token(*cl, c.token);
    ApiResult r = api_request(*cl, c.method, "/api/ent/echo?x=1", c.body, c.with_auth);
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(r.value(), nlohmann::json({{"ok", true}}));
    const RecordedRequest req = only_request();
    EXPECT_EQ(req.method, c.method);
    EXPECT_EQ(req.target, "/api/ent/echo?x=1");
    EXPECT_EQ(req.header("Accept"), "application/json");
    EXPECT_EQ(req.header("User-Agent"), std::string("VestriaEnterpriseIntelligence/") + settings::kVersion);
    EXPECT_EQ(req.header("Accept-Encoding"), "gzip");
    // Expect would hold the body back for an interim answer, and Transfer-Encoding would replace
    // the stated length with chunks. Neither may appear, with or without a body.
    EXPECT_FALSE(req.has_header("Expect"));
    EXPECT_FALSE(req.has_header("Transfer-Encoding"));
    if (c.authorization) {
      EXPECT_EQ(req.header("Authorization"), c.authorization);
    } else {
      EXPECT_FALSE(req.has_header("Authorization"));
    }
    if (c.content_type) {
      EXPECT_EQ(req.header("Content-Type"), c.content_type);
    } else {
      EXPECT_FALSE(req.has_header("Content-Type"));
    }
    // The nested PUT states no expected length, so absence is demanded only of requests without a
    // body.
    if (c.content_length) {
      EXPECT_EQ(req.header("Content-Length"), c.content_length);
    } else if (!c.body) {
      EXPECT_FALSE(req.has_header("Content-Length"));
    }
    // The server library does not read a GET body; its length header shows that it was sent.
    if (std::string(c.method) != "GET") {
      EXPECT_EQ(req.body, c.wire_body);
    }
  }
}

TEST_F(ClientTest, AnswerRules) {
  struct Case {
    const char *name;
    Fault fault;
    bool ok;
    nlohmann::json value;      // when ok
    // Stays 0 for an answer that arrived but could not be read, even if the server said 200, 204
    // or 302. Only an error status from the platform is carried over.
    std::uint16_t status;      // when failed
    std::string message;       // exact, or a prefix when `prefix`
    bool prefix;
  };
  // Asks the platform to generate a body of an exact size. It is a JSON string whose two quotes
  // count, so a size of kMaxAnswerBytes reads back as kMaxAnswerBytes - 2 letters.
  auto sized = [](int status, std::size_t size, bool gzip = false) {
    Fault f;
    f.path = "/api/ent/x";
    f.status = status;
    f.size = size;
    f.gzip = gzip;
    return f;
  };
  // An error body that is not JSON offers no text to show, so the message falls back to the status
  // alone, "HTTP 502".
  auto html = answer("/api/ent/x", 502, "<html><body><h1>502 Bad Gateway</h1></body></html>");
  html.content_type = "text/html";
  auto gz = answer("/api/ent/x", 200, R"({"agents":[],"count":0})");
  gz.gzip = true;
  auto gz_error = answer("/api/ent/x", 409, R"({"error":"已有同名任务"})");
  gz_error.gzip = true;
  // A hint that is present wins over `error` even when empty, hence "HTTP 409" and not "DUP". The
  // 302 passes as an answer and then fails because its empty body is not JSON. The gzip pair at
  // the size bound shows that decoded bytes are counted: a run of one letter is far smaller when
  // packed, yet one byte more is still refused.
  const Case cases[] = {
      {"200 empty array", answer("/api/ent/x", 200, "[]"), true, nlohmann::json::array(), 0, "", false},
      {"200 string", answer("/api/ent/x", 200, "\"文本\""), true, "文本", 0, "", false},
      {"200 null", answer("/api/ent/x", 200, " null\n"), true, nullptr, 0, "", false},
      {"201 object", answer("/api/ent/x", 201, R"({"a":1})"), true, {{"a", 1}}, 0, "", false},
      {"gzip answer decoded", gz, true, {{"agents", nlohmann::json::array()}, {"count", 0}}, 0, "", false},
      {"204 empty body", answer("/api/ent/x", 204, ""), false, {}, 0, "企业端的应答无法读取（不是有效的 JSON 数据）", false},
      {"200 broken JSON", answer("/api/ent/x", 200, "{\"a\":"), false, {}, 0, "企业端的应答无法读取（不是有效的 JSON 数据）", false},
      {"200 trailing text", answer("/api/ent/x", 200, "{} x"), false, {}, 0, "企业端的应答无法读取（不是有效的 JSON 数据）", false},
      {"302 counts as success", answer("/api/ent/x", 302, ""), false, {}, 0, "企业端的应答无法读取（不是有效的 JSON 数据）", false},
      {"400 error only", answer("/api/ent/x", 400, R"({"error":"MISSING_CODE"})"), false, {}, 400, "MISSING_CODE",
       false},
      {"400 hint first", answer("/api/ent/x", 400, R"({"error":"MISSING_INPUT","hint":"请填写密码"})"), false, {}, 400,
       "请填写密码", false},
      {"409 empty hint decides", answer("/api/ent/x", 409, R"({"hint":"","error":"DUP"})"), false, {}, 409,
       "HTTP 409", false},
      {"gzip error body", gz_error, false, {}, 409, "已有同名任务", false},
      {"502 html", html, false, {}, 502, "HTTP 502", false},
      {"500 empty", answer("/api/ent/x", 500, ""), false, {}, 500, "HTTP 500", false},
      {"exactly 64 MiB", sized(200, kMaxAnswerBytes), true, std::string(kMaxAnswerBytes - 2, 'x'), 0, "", false},
      {"one byte more", sized(200, kMaxAnswerBytes + 1), false, {}, 0, "响应正文超过 ", true},
      {"exactly 64 MiB, gzip", sized(200, kMaxAnswerBytes, true), true, std::string(kMaxAnswerBytes - 2, 'x'), 0, "",
       false},
      {"one byte more, gzip", sized(200, kMaxAnswerBytes + 1, true), false, {}, 0, "响应正文超过 ", true},
      // Read whole, this body would give its hint: only the bound makes it "HTTP 500".
      {"oversized error body",
       answer("/api/ent/x", 500, R"({"hint":"超长正文","pad":")" + std::string(kMaxBodyBytes + 4096, 'x') + "\"}"),
       false, {}, 500, "HTTP 500", false},
  };
  // One client serves all the cases, so an answer abandoned at the size bound must not disturb the
  // exchange after it.
  auto cl = client();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    platform_->reset();
    fault(c.fault);
    ApiResult r = api_request(*cl, "GET", "/api/ent/x", std::nullopt, true);
    // Fatal, because the code below reads value() or error() according to c.ok. The dump is cut to
    // 80 bytes to keep a 64 MiB string out of the test log.
    ASSERT_EQ(r.ok(), c.ok) << (r.ok() ? r.value().dump().substr(0, 80) : r.error().message);
    if (c.ok) {
      EXPECT_EQ(r.value(), c.value);
      continue;
    }
    EXPECT_EQ(r.error().status, c.status);
    if (c.prefix) {
      EXPECT_TRUE(starts_with(r.error().message, c.message)) << r.error().message;
      EXPECT_GT(r.error().message.size(), c.message.size()) << "the reader's description follows";
    } else {
      EXPECT_EQ(r.error().message, c.message);
    }
  }
}

// A list of 50,000 rows is past the bound of an error body: the answer is read whole, and one past the answer
// bound is said as too large, not as the network.
TEST_F(ClientTest, ListAnswersPastTheErrorBoundAreRead) {
  auto cl = client();
  // The list comes from the platform's own handler and not from a fault, so the token is one the
  // platform issued.
  set_token(*cl, platform_->issue_token("member", ""));
  platform_->set_list_rows(50000);
  ApiResult r = api_request(*cl, "GET", "/api/ent/workflows", std::nullopt, true);
  ASSERT_TRUE(r.ok()) << r.error().message;
  ASSERT_TRUE(r.value().contains("workflows"));
  EXPECT_EQ(r.value()["workflows"].size(), 50000u);
  // Guards the test itself: if the rows came to less than kMaxBodyBytes, reading them would prove
  // nothing about the larger bound.
  EXPECT_GT(r.value().dump().size(), kMaxBodyBytes);

  platform_->reset();
  Fault past = answer("/api/ent/x", 200, std::nullopt);
  past.size = kMaxAnswerBytes + 1;
  fault(past);
  // The error has status 0, as a network failure does, yet its wording differs. The text must
  // therefore depend on the kind of failure and not on the status alone.
  EXPECT_EQ(api_error_message(api_request(*cl, "GET", "/api/ent/x", std::nullopt, true).error()),
            "应答数据过大：响应正文超过 " + std::to_string(kMaxAnswerBytes) + " 字节");
}

TEST_F(ClientTest, UnsupportedMethodSendsNothing) {
  auto cl = client();
  // Method names are matched with case, so "get" and "Post" are refused like unknown ones. The
  // empty name is refused too and leaves the message ending in a space.
  for (const char *m : {"get", "DELETE", "Post", "", "PATCH"}) {
    ApiResult r = api_request(*cl, m, "/api/ent/health", nlohmann::ordered_json{{"a", 1}}, true);
    ASSERT_FALSE(r.ok());
    // The client makes this 400 itself; no server answered. Using that status gives the error the
    // wording of a bad request, as checked at the end.
    EXPECT_EQ(r.error().status, 400);
    EXPECT_EQ(r.error().message, std::string("不支持的请求方法 ") + m);
  }
  EXPECT_TRUE(platform_->requests().empty());
  EXPECT_EQ(api_error_message(api_request(*cl, "get", "/", std::nullopt, false).error()),
            "请求参数有误：不支持的请求方法 get");
}

TEST_F(ClientTest, NoAnswerIsStatusZero) {
  ClientOptions empty;
  empty.base_url = "";
  // With an empty base the URL is just the path, which names no host to connect to.
  auto cl = build_api_client(empty);
  ApiResult r = api_request(*cl, "GET", "/api/ent/health", std::nullopt, true);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().status, 0);
  EXPECT_FALSE(r.error().message.empty());
  EXPECT_TRUE(starts_with(api_error_message(r.error()), "网络不可用："));

  // A closed loopback port.
  SamplePlatform closed;
  // Starting and stopping a second platform yields a port that was free a moment ago, so
  // connecting to it should be refused at once instead of timing out.
  const int port = closed.start();
  ASSERT_GT(port, 0);
  closed.stop();
  ClientOptions o;
  o.base_url = "http://127.0.0.1:" + std::to_string(port);
  ApiResult refused = api_request(*build_api_client(o), "POST", "/api/ent/auth/login", std::nullopt, false);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().status, 0);
  // The user reads a Chinese summary first; curl's detail stays behind it.
  EXPECT_TRUE(starts_with(refused.error().message, "无法连接到服务器（")) << refused.error().message;

  // Not an HTTP address at all: refused before anything is read, even where a JSON file lies.
  QTemporaryDir d;
  // The temporary stream closes at the end of this statement, so the file is complete on disk
  // before the request is made.
  std::ofstream(d.path().toStdString() + "/answer.json") << R"({"ok":true})";
  o.base_url = "file://" + d.path().toStdString();
  ApiResult file = api_request(*build_api_client(o), "GET", "/answer.json", std::nullopt, false);
  ASSERT_FALSE(file.ok());
  EXPECT_EQ(file.error().status, 0);
  // The message must quote the scheme, which shows that the scheme caused the refusal and not a
  // missing file.
  EXPECT_NE(file.error().message.find("\"file\""), std::string::npos) << file.error().message;
}

TEST_F(ClientTest, UrlIsBaseFollowedByPathUnchanged) {
  ClientOptions o;
  o.base_url = platform_->base_url() + "/";
  auto cl = client(o);
  api_request(*cl, "GET", "/api/ent/health", std::nullopt, false);
  // The base ends in a slash and the path begins with one; both survive, because the two are
  // joined without any clean-up.
  EXPECT_EQ(only_request().target, "//api/ent/health");
}

TEST_F(ClientTest, BaseUrlFromEnvironment) {
  const char *saved = std::getenv("VESTRIA_ENT_BASE");
  // Copied at once, since the pointer from getenv may not outlive the changes to the variable
  // below.
  const std::string keep = saved ? saved : "";
  ::unsetenv("VESTRIA_ENT_BASE");
  // The checks up to the restore are non-fatal, because an early return would leave the changed
  // variable to later tests. Each call builds a new client, so each sees the value set just before
  // it.
  EXPECT_EQ(base_url(*build_api_client()), settings::kDefaultEndpoint);
  ::setenv("VESTRIA_ENT_BASE", " http://example.invalid:9/base/ ", 1);
  EXPECT_EQ(base_url(*build_api_client()), " http://example.invalid:9/base/ ");
  ::setenv("VESTRIA_ENT_BASE", "", 1);
  // A variable set to nothing still counts as set: the base becomes empty and does not fall back
  // to the default.
  EXPECT_EQ(base_url(*build_api_client()), "");
  ::setenv("VESTRIA_ENT_BASE", "http://bad\xFF", 1);
  // The byte FF never occurs in valid UTF-8, so this value is dropped and the default is used.
  EXPECT_EQ(base_url(*build_api_client()), settings::kDefaultEndpoint);
  // Tells a variable that was unset from one that was empty, so that each is put back as it was.
  if (saved) {
    ::setenv("VESTRIA_ENT_BASE", keep.c_str(), 1);
  } else {
    ::unsetenv("VESTRIA_ENT_BASE");
  }
}

TEST_F(ClientTest, TokenIsReadAtTheStartOfEachRequest) {
  auto cl = client();
  EXPECT_EQ(access_token(*cl), "");
  EXPECT_EQ(base_url(*cl), platform_->base_url());
  set_token(*cl, "abc");
  EXPECT_EQ(access_token(*cl), "abc");
  api_request(*cl, "GET", "/api/ent/a", std::nullopt, true);
  // An empty token removes the header from the next request altogether; no bare "Bearer" is sent.
  set_token(*cl, "");
  api_request(*cl, "GET", "/api/ent/b", std::nullopt, true);
  auto log = platform_->requests();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].header("Authorization"), "Bearer abc");
  EXPECT_FALSE(log[1].has_header("Authorization"));
}

TEST_F(ClientTest, WholeExchangeTimeout) {
  Fault slow = answer("/api/ent/slow", 200, "{}");
  slow.delay_ms = 1500;
  fault(slow);
  ClientOptions o;
  o.total_timeout = std::chrono::milliseconds(400);
  auto cl = client(o);
  const auto t0 = std::chrono::steady_clock::now();
  ApiResult r = api_request(*cl, "GET", "/api/ent/slow", std::nullopt, false);
  const auto elapsed = std::chrono::steady_clock::now() - t0;
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().status, 0);
  // The limit lies between the 400 ms timeout and the 1500 ms delay. A client that waited for the
  // answer would exceed it, while a slow machine still has 800 ms to spare.
  EXPECT_LT(elapsed, std::chrono::milliseconds(1200));
}

TEST_F(ClientTest, ConnectionsAreReusedAndShared) {
  auto cl = client();
  // No token was set, so these requests fail with an answer. The connection must be kept even
  // then; equal remote ports show that one socket carried all three.
  for (int i = 0; i < 3; ++i) ASSERT_FALSE(api_request(*cl, "GET", "/api/ent/health", std::nullopt, true).ok());
  auto log = platform_->requests();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].remote_port, log[1].remote_port);
  EXPECT_EQ(log[1].remote_port, log[2].remote_port);

  // One client, several threads at once.
  platform_->reset();
  fault(answer("/api/ent/par", 200, R"({"n":1})"));
  std::atomic<int> good{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 10; ++i) {
        if (api_request(*cl, "POST", "/api/ent/par", nlohmann::ordered_json{{"i", i}}, true).ok()) ++good;
      }
    });
  }
  // Joining comes first: the threads hold references to locals, and the totals are final only when
  // all have ended. 8 threads with 10 requests each make 80.
  for (auto &t : threads) t.join();
  EXPECT_EQ(good.load(), 80);
  EXPECT_EQ(platform_->requests().size(), 80u);
}

TEST_F(ClientTest, ProxyVariablesAreNotConsulted) {
  // A proxy that does not exist: a client that used it would fail.
  for (const char *v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
    ::setenv(v, "http://127.0.0.1:9", 1);
  ::unsetenv("no_proxy");
  ::unsetenv("NO_PROXY");
  // Built after the variables are set, so a proxy picked up at construction would show as well as
  // one read for each request.
  auto cl = client();
  ApiResult r = api_request(*cl, "POST", "/api/ent/auth/login",
                            nlohmann::ordered_json{{"access_code", settings::kDemoAccessCode}}, false);
  for (const char *v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
    ::unsetenv(v);
  // Checked only after the variables are removed, because a fatal failure returns at once and
  // would leave them to later tests.
  ASSERT_TRUE(r.ok()) << r.error().message;
  EXPECT_TRUE(r.value()["token"].is_string());
}

TEST_F(ClientTest, RawExchangeStreamsAndBounds) {
  fault(answer("/dl/file.bin", 200, std::string(100000, 'z')));
  auto cl = client();
  std::string got;
  HttpExchange ex;
  ex.url = platform_->base_url() + "/dl/file.bin";
  // The body may arrive in several pieces, so they are appended. Returning true asks for the next
  // one.
  ex.sink = [&](std::string_view piece) {
    got.append(piece);
    return true;
  };
  HttpOutcome out = http_exchange(*cl, ex);
  EXPECT_FALSE(out.failure);
  EXPECT_FALSE(out.read_error);
  EXPECT_EQ(out.status, 200);
  EXPECT_EQ(got, std::string(100000, 'z'));
  // Taken before the later exchanges, since only_request() expects exactly one entry in the log.
  const RecordedRequest req = only_request();
  EXPECT_FALSE(req.has_header("Authorization"));
  EXPECT_NE(req.header("Accept"), "application/json");

  // A sink that gives up is a read failure; an error status is a failure for parse_api_error.
  ex.sink = [](std::string_view) { return false; };
  out = http_exchange(*cl, ex);
  EXPECT_TRUE(out.read_error);
  fault(answer("/dl/file.bin", 404, R"({"error":"NOT_FOUND"})"));
  // The sink that refuses everything is still in place, yet the error text is found: the body of
  // an error status goes into `failure` and does not depend on the sink.
  out = http_exchange(*cl, ex);
  ASSERT_TRUE(out.failure);
  EXPECT_EQ(parse_api_error(*out.failure).message, "NOT_FOUND");
  EXPECT_EQ(parse_api_error(*out.failure).status, 404);
}

} // namespace
} // namespace vestria
