// The error wording, the error parsing and the time-column form: pure functions, checked byte for byte.
#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "ent-app/api/api_client.h"
#include "ent-app/api/login.h"

namespace vestria {
namespace {

TEST(ApiErrorMessage, EveryRowOfTheTable) {
  struct Case {
    std::uint16_t status;
    const char *message;
    const char *expected;
  };
  const Case cases[] = {
      {0, "连接被拒绝", "网络不可用：连接被拒绝"},
      {0, "", "网络不可用："},
      {400, "MISSING_CODE", "请求参数有误：MISSING_CODE"},
      {400, "不支持的请求方法 get", "请求参数有误：不支持的请求方法 get"},
      {401, "anything", "登录已过期，请重新登录"},
      {403, "anything", "无权限访问该资源（企业角色限制）"},
      {404, "anything", "接口未上线（404）"},
      {409, "HTTP 409", "操作冲突：HTTP 409"},
      {429, "slow down", "请求太频繁，请稍后再试"},
      {502, "bad gateway", "平台服务暂不可用（HTTP 502）"},
      {503, "", "平台服务暂不可用（HTTP 503）"},
      {504, "x", "平台服务暂不可用（HTTP 504）"},
      {500, "HTTP 500", "平台返回错误（HTTP 500）"},  // a status without a message of its own: said once
      {302, "HTTP 302", "平台返回错误（HTTP 302）"},
      {500, "HTTP 5000", "平台返回错误（HTTP 500）：HTTP 5000"},
      {501, "m", "平台返回错误（HTTP 501）：m"},
      {505, "m", "平台返回错误（HTTP 505）：m"},
      {402, "m", "平台返回错误（HTTP 402）：m"},
      {405, "m", "平台返回错误（HTTP 405）：m"},
      {418, "", "平台返回错误（HTTP 418）："},
      {200, "odd", "平台返回错误（HTTP 200）：odd"},
      {65535, "m", "平台返回错误（HTTP 65535）：m"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(api_error_message(ApiError{c.message, c.status}), c.expected) << "status " << c.status;
  }
}

TEST(ApiErrorMessage, FullWidthPunctuationBytes) {
  // "：" U+FF1A, "，" U+FF0C, "（" U+FF08, "）" U+FF09 as UTF-8.
  EXPECT_EQ(api_error_message(ApiError{"x", 0}), "\xE7\xBD\x91\xE7\xBB\x9C\xE4\xB8\x8D\xE5\x8F\xAF\xE7\x94\xA8\xEF\xBC\x9Ax");
  const std::string expired = api_error_message(ApiError{"", 401});
  EXPECT_NE(expired.find("\xEF\xBC\x8C"), std::string::npos);
  EXPECT_EQ(api_error_message(ApiError{"", 404}), "\xE6\x8E\xA5\xE5\x8F\xA3\xE6\x9C\xAA\xE4\xB8\x8A\xE7\xBA\xBF\xEF\xBC\x88"
                                                   "404\xEF\xBC\x89");
}

TEST(ParseApiError, BodyRules) {
  struct Case {
    std::uint16_t status;
    std::string body;
    std::string expected;
  };
  const Case cases[] = {
      {400, R"({"error":"MISSING_CODE"})", "MISSING_CODE"},
      {400, R"({"hint":"请填写邮箱","error":"MISSING_INPUT"})", "请填写邮箱"},
      {409, R"({"hint":"","error":"CONFLICT"})", "HTTP 409"},        // a present hint decides, even empty
      {409, R"({"hint":null,"error":"CONFLICT"})", "HTTP 409"},      // not a string
      {500, R"({"hint":7,"error":"x"})", "HTTP 500"},
      {500, R"({"error":""})", "HTTP 500"},
      {500, R"({"error":["a"]})", "HTTP 500"},
      {500, R"({"message":"nope"})", "HTTP 500"},
      {502, "<html><body>Bad Gateway</body></html>", "HTTP 502"},
      {503, "", "HTTP 503"},
      {403, R"(["hint"])", "HTTP 403"},
      {403, R"("hint")", "HTTP 403"},
      {422, R"({"error":"  padded  "})", "  padded  "},              // neither trimmed nor shortened
      {400, "{\"error\":\"MISSING_CODE\"} trailing", "HTTP 400"},    // not JSON as a whole
      {400, std::string("{\"error\":\"bad \xFF\"}"), "HTTP 400"},    // invalid UTF-8 counts as no text
  };
  for (const auto &c : cases) {
    const ApiError e = parse_api_error(HttpFailure{c.status, "ignored", c.body});
    EXPECT_EQ(e.status, c.status) << c.body;
    EXPECT_EQ(e.message, c.expected) << c.body;
  }
}

TEST(ParseApiError, TransportFailureKeepsItsDescription) {
  const ApiError e = parse_api_error(HttpFailure{0, "Failed to connect to 127.0.0.1 port 1", "{\"error\":\"x\"}"});
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(e.message, "Failed to connect to 127.0.0.1 port 1");
}

// A failure keeps its kind from the exchange to its wording: an unreadable answer is said in the user's words,
// never the parser's, and is no network failure.
TEST(FailureKinds, EachKindHasItsWording) {
  HttpOutcome refused;
  refused.failure = HttpFailure{0, "无法连接到服务器", {}};
  HttpOutcome boom;
  boom.failure = HttpFailure{500, {}, R"({"error":"boom"})"};
  HttpOutcome expired;
  expired.failure = HttpFailure{401, {}, R"({"error":"TOKEN_EXPIRED"})"};
  HttpOutcome malformed;
  malformed.status = 200;
  malformed.body = "{\"agents\": [";
  HttpOutcome gzip;
  gzip.status = 200;
  gzip.body = std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\xab\x56", 12);
  HttpOutcome large;
  large.status = 200;
  large.too_long = true;
  large.read_error = "响应正文超过 64 MiB";
  const struct {
    const char *name;
    const HttpOutcome &out;
    FailureKind kind;
    const char *text;
  } cases[] = {
      {"connection refused", refused, FailureKind::no_connection, "网络不可用：无法连接到服务器"},
      {"500", boom, FailureKind::platform_status, "平台返回错误（HTTP 500）：boom"},
      {"401", expired, FailureKind::platform_status, "登录已过期，请重新登录"},
      {"malformed JSON", malformed, FailureKind::unreadable, "企业端的应答无法读取（不是有效的 JSON 数据）"},
      {"gzip garbage", gzip, FailureKind::unreadable, "企业端的应答无法读取（不是有效的 JSON 数据）"},
      {"too large", large, FailureKind::too_large, "应答数据过大：响应正文超过 64 MiB"},
  };
  for (const auto &c : cases) {
    const ApiResult r = api_result(c.out);
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(kind_of(r.error()), c.kind) << c.name;
    EXPECT_EQ(api_error_message(r.error()), c.text) << c.name;
  }
}

// An answer is read as nlohmann's own parser reads it, with a top-level object's members outside the ones a
// reader names left out whole, and a list it names handed on element by element; what is left out or handed on
// must still be JSON, so a malformed answer stays unreadable.
TEST(ParseAnswer, KeepsTheNamedMembersOfTheTopLevelObjectAndReadsTheRestAsTheParserDoes) {
  const char *texts[] = {
      R"({"workflows":[{"name":"a","steps":[1,{"b":[null,true,false]}]},3],"count":5})",
      R"([{"count":1},{"x":[[],{}]}])",
      R"({"a":1,"a":{"b":2}})",
      R"({"s":"\u4e2d\u6587 \ud83c\udf08","n":-12,"u":18446744073709551615,"f":2.5e-3,"e":[],"o":{}})",
      R"("text")", "17", "null", "true",
  };
  // Every member named: the same value, built by the reader that leaves members out.
  const std::array<std::string_view, 9> all = {"workflows", "count", "a", "s", "n", "u", "f", "e", "o"};
  for (const char *text : texts) {
    EXPECT_EQ(parse_answer(text), nlohmann::json::parse(text)) << text;
    EXPECT_EQ(parse_answer(text, all), nlohmann::json::parse(text)) << text;
  }
  const char *malformed[] = {"", "{\"a\":", "[1,]", "{} x", "{\"a\":1,}", "\"\\ud800\"", "1e400"};
  for (const char *text : malformed) {
    EXPECT_TRUE(parse_answer(text).is_discarded()) << text;
    EXPECT_TRUE(parse_answer(text, all).is_discarded()) << text;
  }

  const std::array<std::string_view, 2> counts = {"count", "counts"};
  const struct {
    const char *text;
    const char *kept;
  } cases[] = {
      // Lists and objects of any depth go whole, a same-named member below them with them.
      {R"({"workflows":[{"count":9,"x":[[1],{"count":8}]},{}],"count":5,"meta":{"count":7},"s":"t","n":null})",
       R"({"count":5})"},
      // A kept member keeps all it holds; a repeated one, the last.
      {R"({"counts":{"pending":3,"workflows":[1,2]},"count":1,"count":2})",
       R"({"counts":{"pending":3,"workflows":[1,2]},"count":2})"},
      {R"({"entries":[1,2,3]})", "{}"},
      // Only a top-level object has members to leave out.
      {R"([{"workflows":[1]},{"count":2}])", R"([{"workflows":[1]},{"count":2}])"},
      {"42", "42"},
  };
  for (const auto &c : cases) EXPECT_EQ(parse_answer(c.text, counts), nlohmann::json::parse(c.kept)) << c.text;
  for (const char *text : {R"({"workflows":[1,,2],"count":5})", R"({"workflows":{"a":},"count":5})", R"({"count":5,"x":[})"})
    EXPECT_TRUE(parse_answer(text, counts).is_discarded()) << text;

  HttpOutcome answer;
  answer.status = 200;
  answer.body = R"({"workflows":[{"name":"a"}],"count":1})";
  const ApiResult read = api_result(answer, counts);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value(), nlohmann::json::parse(R"({"count":1})"));

  // A list handed on element by element: each element whole, of any type; the list an empty one in the value.
  struct Collect final : ListSink {
    nlohmann::json elements = nlohmann::json::array();
    int begins = 0;
    void begin() override {
      ++begins;
      elements = nlohmann::json::array();
    }
    void element(nlohmann::json &e) override { elements.push_back(std::move(e)); }
  };
  const struct {
    const char *text;
    const char *value;
    const char *elements;
    int begins;
  } streamed[] = {
      {R"({"workflows":[{"name":"a","steps":[1,{"b":[null,true]}]},3,"x",[1,[2,{}]],{}],"count":5})",
       R"({"workflows":[],"count":5})", R"([{"name":"a","steps":[1,{"b":[null,true]}]},3,"x",[1,[2,{}]],{}])", 1},
      {R"({"workflows":[]})", R"({"workflows":[]})", "[]", 1},
      // The last of a repeated member is its value, whichever type each has.
      {R"({"workflows":[1,2],"workflows":[3]})", R"({"workflows":[]})", "[3]", 2},
      {R"({"workflows":[1],"workflows":{"a":[2]}})", R"({"workflows":{"a":[2]}})", "[1]", 1},
      {R"({"workflows":"x","workflows":[4]})", R"({"workflows":[]})", "[4]", 1},
      // Only the top-level object's member: the same name below stays where it is.
      {R"({"meta":{"workflows":[1]},"workflows":[{"workflows":[2]}]})", R"({"meta":{"workflows":[1]},"workflows":[]})",
       R"([{"workflows":[2]}])", 1},
      {R"([{"workflows":[1]}])", R"([{"workflows":[1]}])", "[]", 0},
  };
  for (const auto &c : streamed) {
    Collect sink;
    EXPECT_EQ(parse_answer(c.text, AnswerRead("workflows", sink)), nlohmann::json::parse(c.value)) << c.text;
    EXPECT_EQ(sink.elements, nlohmann::json::parse(c.elements)) << c.text;
    EXPECT_EQ(sink.begins, c.begins) << c.text;
  }
  // What was handed on before the fault does not make a malformed answer readable.
  for (const char *text : {R"({"workflows":[{"a":1},2,}]})", R"({"workflows":[{"a":1}],"count":})", R"({"workflows":[[1]})"}) {
    Collect sink;
    EXPECT_TRUE(parse_answer(text, AnswerRead("workflows", sink)).is_discarded()) << text;
  }
}

// The message of an error body is cleaned where it is read: a refused login's message and field hints show
// no direction control or line break the platform sent.
TEST(ParseApiError, TheMessageComesOutCleaned) {
  const ApiError e = parse_api_error(
      HttpFailure{400, {}, R"({"error":"MISSING_INPUT \u202epassword\u202c 必填\n第二行\u0007"})"});
  EXPECT_EQ(e.message, "MISSING_INPUT password 必填 第二行");
  const LoginFailureView view = login_failure_view(e.message, api_error_message(e), e.status, true);
  EXPECT_EQ(view.password_error, "password 必填 第二行");
  const ApiError refusal = parse_api_error(HttpFailure{403, {}, R"({"hint":"\u202e租户已停用\u2066"})"});
  EXPECT_EQ(refusal.message, "租户已停用");
}

TEST(ShortTime, Cases) {
  EXPECT_EQ(short_time("2026-03-07"), "2026-03-07");
  EXPECT_EQ(short_time("2026-03-07 09:4"), "2026-03-07 09:4");  // 15 bytes
  EXPECT_EQ(short_time("2026-03-07 09:41"), "03-07 09:41");
  EXPECT_EQ(short_time("2026-03-07T09:41:05Z"), "03-07T09:41");
  EXPECT_EQ(short_time(""), "");
  // Would cut inside a UTF-8 sequence: unchanged, never a broken character.
  EXPECT_EQ(short_time("2026年03月07日 09:41"), "2026年03月07日 09:41");
  EXPECT_EQ(short_time("2026-03-07T09:4年1"), "2026-03-07T09:4年1");
  EXPECT_EQ(short_time("2026-03-07T09:41年"), "03-07T09:41");  // cut right before the character
}

} // namespace
} // namespace vestria
