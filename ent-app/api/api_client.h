// The platform client: every request of the program to the platform's HTTP JSON interface goes through here.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace vestria {

// What a failure is: its wording, what a page keeps and whether the session ends follow from it.
enum class FailureKind : std::uint8_t {
  no_connection,    // no answer: transport, TLS, time-out, bad address, no client, a body cut short
  platform_status,  // the platform answered an error status (its message, if it sent one)
  session_expired,  // an authorised request answered 401: the token no longer holds, the session ends
  unreadable,       // an answer whose body is no JSON (malformed, compressed, binary)
  too_large,        // a successful answer past the bound
  session_ended,    // not sent: the session had ended
  wrong_shape,      // a good answer without the page's own list or object (the message says which)
  stated,           // a wording of its own (the platform's hint in a good answer, "nothing yet")
};

// The one error of every platform call. status 0: no HTTP status. `kind` no_connection with a status is the
// platform's status (errors made by hand name the status alone): read it through kind_of.
struct ApiError {
  std::string message;
  std::uint16_t status = 0;
  FailureKind kind = FailureKind::no_connection;
};
FailureKind kind_of(const ApiError &error);

// Either the answer's JSON value (any JSON type) or an ApiError.
class ApiResult {
 public:
  ApiResult(nlohmann::json value) : v_(std::move(value)) {}  // NOLINT: implicit by design
  ApiResult(ApiError error) : v_(std::move(error)) {}        // NOLINT
  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  const nlohmann::json &value() const { return std::get<0>(v_); }
  nlohmann::json &value() { return std::get<0>(v_); }
  const ApiError &error() const { return std::get<1>(v_); }

 private:
  std::variant<nlohmann::json, ApiError> v_;
};

// Largest body read from an error answer (only its message is wanted) and, unless an exchange sets its own,
// from a raw exchange.
inline constexpr std::size_t kMaxBodyBytes = 10u * 1024u * 1024u;
// Largest body read from a successful answer of api_request: a list of 50,000 rows is about 15 MiB.
inline constexpr std::size_t kMaxAnswerBytes = 64u * 1024u * 1024u;
// The bound api_request holds successful answers to: kMaxAnswerBytes, unless a test that sends answers past it
// for every page lowers it.
std::size_t answer_bound();
void set_answer_bound(std::size_t bytes);

struct ClientOptions {
  std::chrono::milliseconds connect_timeout{10'000};
  std::chrono::milliseconds total_timeout{150'000};
  // When set, used instead of VESTRIA_ENT_BASE and the built-in endpoint.
  std::optional<std::string> base_url;
  // Tests only: PEM certificates trusted in addition to the built-in roots.
  std::string extra_trust_pem;
};

class ApiClient;

// A client with an empty token. Base URL: VESTRIA_ENT_BASE verbatim when set and valid UTF-8, else the built-in
// endpoint. Throws std::runtime_error("TLS 版本配置失败") when the TLS layer refuses TLS 1.2-1.3.
std::shared_ptr<ApiClient> build_api_client(const ClientOptions &options = {});

// A client of its own that sends `token`, sharing `client`'s address, TLS set-up and pooled connections. Each
// session (and each login) sends through one: a request never carries another session's token, and no session
// waits for another's requests.
std::shared_ptr<ApiClient> client_with_token(const ApiClient &client, const std::string &token);
// The failure of an exchange on a retired client: it is not sent.
inline constexpr const char *kSessionEnded = "会话已结束";
// The client's session has ended: its token goes, and from now on it sends nothing (every exchange fails with
// kSessionEnded before it leaves). An exchange already on its way ends as it would.
void retire_client(ApiClient &client);

std::string base_url(const ApiClient &client);
std::string access_token(const ApiClient &client);
void set_token(ApiClient &client, const std::string &token);

// The members of an answer's top-level object that its reader reads; empty: all of them. The others are parsed
// (a malformed answer is still unreadable) but never built, so a big list nobody reads is neither built nor freed.
using AnswerMembers = std::span<const std::string_view>;

// Takes the elements of a list member of an answer's top-level object one by one, as the parser finishes each.
class ListSink {
 public:
  virtual ~ListSink() = default;
  // The list opens; again where the member is repeated (the last one is the member's value).
  virtual void begin() = 0;
  // One finished element, of any JSON type; it is dropped when this returns, so it may be taken apart.
  virtual void element(nlohmann::json &element) = 0;
};

// What is kept of an answer: of its top-level object `members` (see AnswerMembers), and where `sink` is set
// the array member `list` is handed to it element by element and stands in the value as an empty array, so
// the list's parse tree is never built whole. A member `list` of another type stays in the value as it came.
// The sink's elements count only once the whole answer has been read: a malformed answer is unreadable.
struct AnswerRead {
  AnswerMembers members = {};
  std::string_view list = {};
  ListSink *sink = nullptr;
  constexpr AnswerRead() = default;
  constexpr AnswerRead(AnswerMembers kept) : members(kept) {}  // NOLINT: implicit by design
  template <std::size_t N>
  constexpr AnswerRead(const std::array<std::string_view, N> &kept) : members(kept) {}  // NOLINT
  constexpr AnswerRead(std::string_view list_member, ListSink &list_sink) : list(list_member), sink(&list_sink) {}
};

// Blocking; any thread, several at once. method must be exactly "GET", "POST" or "PUT". The URL is the base
// URL immediately followed by `path`. A body is sent as compact JSON in its own member order. `timeout`
// replaces the client's total time-out for this request; `read` (see AnswerRead) what is kept of the answer.
ApiResult api_request(ApiClient &client, std::string_view method, std::string_view path,
                      const std::optional<nlohmann::ordered_json> &body, bool with_auth,
                      std::optional<std::chrono::milliseconds> timeout = std::nullopt, const AnswerRead &read = {});

// What an exchange that did not succeed left behind: status 0 for a transport failure (then `description`),
// else the HTTP status and as much of the body as was read.
struct HttpFailure {
  std::uint16_t status = 0;
  std::string description;
  std::string body;
};
ApiError parse_api_error(const HttpFailure &failure);

// A raw exchange on the client's agent (same TLS, time-outs, user agent, connections) for an absolute URL,
// without the JSON conventions: update check, update download, artifact download.
struct HttpExchange {
  std::string method = "GET";
  std::string url;
  std::vector<std::string> headers;  // "Name: value"
  std::optional<std::string> body;
  // Receives a success body piece by piece; return false to stop (the exchange then fails with a read
  // error). Without a sink the body is collected into HttpOutcome::body, at most `max_body` bytes.
  std::function<bool(std::string_view)> sink;
  // With a sink: asked once before the first body byte of an answer below 400, with its status and the length
  // it announces (none when it announces none); false stops the exchange with nothing given to the sink (a
  // read error). An empty body reaches neither.
  std::function<bool(std::uint16_t status, std::optional<std::uint64_t> announced)> accept_head;
  std::size_t max_body = kMaxBodyBytes;
  std::optional<std::chrono::milliseconds> timeout;  // none: the client's total time-out
};
struct HttpOutcome {
  // Set when the exchange produced no answer, or an error status (>= 400): feed it to parse_api_error.
  std::optional<HttpFailure> failure;
  std::uint16_t status = 0;
  std::string body;
  // A success answer whose body could not be read whole (sink refused, too long, connection lost).
  std::optional<std::string> read_error;
  bool too_long = false;  // that answer was longer than the exchange's max_body
};
HttpOutcome http_exchange(ApiClient &client, const HttpExchange &exchange);
// Whether a status is a 2xx answer: redirects are not followed, so only such an answer holds a file.
inline bool success_status(std::uint16_t status) { return status >= 200 && status <= 299; }
// What api_request makes of an exchange: the parsed body (what `read` keeps of it), or the error its failure or
// body gives.
ApiResult api_result(const HttpOutcome &out, const AnswerRead &read = {});
// A JSON text as a value, what `read` keeps of it; discarded when the text is no JSON.
nlohmann::json parse_answer(std::string_view text, const AnswerRead &read = {});

// True when both absolute URLs name the same scheme, host and port (default ports filled in), as the
// transfer itself parses them. Unparsable URLs are never the same origin.
bool same_origin(std::string_view a, std::string_view b);

// Bytes 5..15 of a time stamp of 16 bytes or more ("2026-03-07T09:41:05Z" -> "03-07T09:41"); shorter texts,
// and texts that would be cut inside a UTF-8 sequence, unchanged.
std::string short_time(std::string_view text);

// The user's wording of an error, selected by its kind and status. An unreadable answer says so in the user's
// words, never the parser's.
std::string api_error_message(const ApiError &error);
// The wording of an unreadable answer.
inline constexpr const char *kUnreadableAnswer = "企业端的应答无法读取（不是有效的 JSON 数据）";
// The wording of an answer that is JSON but no object where one was expected (a wrong_shape failure).
inline constexpr const char *kAnswerNotAnObject = "企业端的应答格式不对（不是 JSON 对象）";

// The built-in trust anchors (PEM), generated at build time.
std::string_view builtin_trust_pem();
int builtin_trust_anchor_count();

} // namespace vestria
