/*
 * Runs HTTP requests over libcurl and turns the answers into JSON values or typed errors with
 * Chinese texts. api_request builds an exchange from the client's base address and token,
 * http_exchange runs it on a pooled easy handle, and api_result passes the outcome to
 * parse_api_error or parse_answer. Clients made by client_with_token share one HttpAgent, and with
 * it the address, trust roots and idle handles, while each has its own token and retired flag.
 * Body bytes arrive in on_write, which either collects them up to a bound or feeds the exchange's
 * sink.
 */
#include "ent-app/api/api_client.h"
#include "ent-app/api/cut_short.h"
#include "ent-app/api/session.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <utility>

#include <vestria/settings.h>

#include "common/qtext.h"

namespace vestria {
namespace {

// A text behind its own lock, held only while the text is copied or replaced. A lock whose holder failed
// is not used again: reads give the empty text and replacements are skipped.
class GuardedText {
 public:
  explicit GuardedText(std::string v = {}) : value_(std::move(v)) {}
  std::string get() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (poisoned_) return {};
    try {
      return value_;
    } catch (...) {
      poisoned_ = true;
      return {};
    }
  }
  void set(const std::string &v) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (poisoned_) return;
    try {
      value_ = v;
    } catch (...) {
      poisoned_ = true;
    }
  }

 private:
  // Mutable because get() is const, yet it locks and may mark the text as failed.
  mutable std::mutex mutex_;
  mutable bool poisoned_ = false;
  std::string value_;
};

// Decodes each sequence and checks the code point, not just the byte pattern. E2 82 AC gives 2,
// then 0x82, then 0x20AC and passes; C0 80 decodes to 0, which fits in one byte, and ED A0 80
// decodes to the surrogate 0xD800, so both fail. Empty text is valid.
bool valid_utf8(std::string_view s) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t len;
    char32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    // Tested before the continuation bytes are read, so a sequence cut off at the end fails
    // without a read past the view.
    if (i + len > n) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

// Runs libcurl's global set-up once, even when several threads build clients together.
// build_api_client calls it before the first easy handle is made.
void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Owns a header list for one transfer. libcurl keeps only the pointer it is given, so the object
// must outlive the transfer; copying is off because two owners would free the same list.
struct HeaderList {
  curl_slist *list = nullptr;
  HeaderList() = default;
  HeaderList(const HeaderList &) = delete;
  HeaderList &operator=(const HeaderList &) = delete;
  ~HeaderList() { curl_slist_free_all(list); }
  void add(const std::string &h) {
    // A failed append returns null and leaves the old list intact, so the old pointer is kept for
    // the destructor to free.
    if (curl_slist *next = curl_slist_append(list, h.c_str())) list = next;
  }
};

// State of one transfer, seen by the write callback.
struct Transfer {
  CURL *curl = nullptr;
  const HttpExchange *exchange = nullptr;
  // Set at the first body chunk, when the status is known; error_status means something only from
  // then on and keeps its value for the rest of the transfer.
  bool mode_known = false;
  bool error_status = false;
  std::string body;
  bool too_long = false;
  bool sink_stopped = false;
};

// Takes one chunk of body. Returning fewer bytes than were offered makes libcurl stop with a write
// error, so too_long or sink_stopped is set first to tell http_exchange the real reason.
// Exceptions from the exchange's callbacks are caught here because they must not unwind through
// libcurl's C code.
std::size_t on_write(char *data, std::size_t size, std::size_t count, void *user) {
  auto *t = static_cast<Transfer *>(user);
  const std::size_t n = size * count;
  if (!t->mode_known) {
    long code = 0;
    curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &code);
    t->error_status = code >= 400;
    t->mode_known = true;
    if (!t->error_status && t->exchange->sink && t->exchange->accept_head) {
      curl_off_t length = -1;
      curl_easy_getinfo(t->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
      // libcurl reports -1 when the answer names no length; accept_head then gets nullopt.
      const auto announced = length >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(length)) : std::nullopt;
      bool accepted = false;
      try {
        accepted = t->exchange->accept_head(static_cast<std::uint16_t>(code), announced);
      } catch (...) {
      }
      if (!accepted) {
        t->sink_stopped = true;
        return 0;
      }
    }
    // The whole body in one allocation where its length is announced (a compressed answer grows past it).
    curl_off_t announced = -1;
    if (!t->error_status && !t->exchange->sink &&
        curl_easy_getinfo(t->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK && announced > 0)
      t->body.reserve(std::min<std::size_t>(static_cast<std::size_t>(announced), t->exchange->max_body));
  }
  // The body of an error answer is only read for its message: the same bound, and whatever was read counts.
  if (t->error_status || !t->exchange->sink) {
    const std::size_t limit = t->error_status ? kMaxBodyBytes : t->exchange->max_body;
    // The part that still fits is kept: with a limit of 10, 8 bytes held and 5 arriving, 2 are
    // appended and the transfer stops. The body never grows past the limit, so the subtraction
    // cannot wrap.
    if (t->body.size() + n > limit) {
      t->body.append(data, limit - t->body.size());
      t->too_long = true;
      return 0;
    }
    t->body.append(data, n);
    return n;
  }
  try {
    if (!t->exchange->sink(std::string_view(data, n))) {
      t->sink_stopped = true;
      return 0;
    }
  } catch (...) {
    t->sink_stopped = true;
    return 0;
  }
  return n;
}

} // namespace

// What the clients made from one client share: the address, the TLS set-up and the pooled connections.
class HttpAgent {
 public:
  HttpAgent(std::string base, const ClientOptions &options)
      : base_url_(std::move(base)), connect_timeout_(options.connect_timeout), total_timeout_(options.total_timeout) {
    trust_pem_ = std::string(builtin_trust_pem());
    if (!options.extra_trust_pem.empty()) {
      // PEM blocks are line-based: without the line feed, the last END line and the next BEGIN
      // line would run together.
      if (!trust_pem_.empty() && trust_pem_.back() != '\n') trust_pem_ += '\n';
      trust_pem_ += options.extra_trust_pem;
    }
  }
  HttpAgent(const HttpAgent &) = delete;
  HttpAgent &operator=(const HttpAgent &) = delete;
  // Frees only the handles lying in the pool, so each handle from take() has to come back through
  // give().
  ~HttpAgent() {
    for (CURL *c : idle_) curl_easy_cleanup(c);
  }

  // Options every transfer of this client uses; false when the TLS layer refuses the version range.
  bool configure(CURL *c, char *errbuf) const {
    // Keeps libcurl from using signals for its timeouts, which a program with several threads
    // needs.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // libcurl writes to this buffer during the transfer, so it must live until the handle is
    // reset.
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Direct connections only: an empty proxy also keeps curl from reading the proxy variables.
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    if (curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2) | static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_3)) !=
        CURLE_OK)
      return false;
    // NOCOPY makes libcurl read the roots straight from trust_pem_. The string must therefore stay
    // unchanged after the constructor and outlive each transfer that uses it.
    curl_blob blob{const_cast<char *>(trust_pem_.data()), trust_pem_.size(), CURL_BLOB_NOCOPY};
    if (curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &blob) != CURLE_OK) return false;
    // Clears the CA file and directory that libcurl may have as build defaults, leaving the blob
    // as the source of roots.
    curl_easy_setopt(c, CURLOPT_CAINFO, static_cast<char *>(nullptr));
    curl_easy_setopt(c, CURLOPT_CAPATH, static_cast<char *>(nullptr));
    // The first option checks the certificate chain against the roots, the second that the
    // certificate names the host; either one alone would accept a certificate the other refuses.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connect_timeout_.count()));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(total_timeout_.count()));
    curl_easy_setopt(c, CURLOPT_USERAGENT, settings::kUserAgent);
    // libcurl unpacks the answer itself, so on_write sees and counts unpacked bytes, while an
    // announced length counts the packed ones.
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "gzip");
    return true;
  }

  // Easy handles keep their connections between transfers; the most recently used one is handed out first.
  CURL *take() {
    {
      std::lock_guard<std::mutex> lock(pool_mutex_);
      if (!idle_.empty()) {
        CURL *c = idle_.back();
        idle_.pop_back();
        return c;
      }
    }
    // Made outside the lock, so a slow set-up does not hold up other threads. May be null, which
    // callers check.
    return curl_easy_init();
  }
  // Takes the handle back as it is: callers reset it first, which clears its options but keeps its
  // open connections. When kMaxIdle handles are already waiting, it is closed together with its
  // connections.
  void give(CURL *c) {
    std::lock_guard<std::mutex> lock(pool_mutex_);
    if (idle_.size() < kMaxIdle) {
      idle_.push_back(c);
      return;
    }
    curl_easy_cleanup(c);
  }

  GuardedText base_url_;

 private:
  static constexpr std::size_t kMaxIdle = 8;
  std::chrono::milliseconds connect_timeout_;
  std::chrono::milliseconds total_timeout_;
  std::string trust_pem_;
  // Guards idle_ alone; the other private members are not changed after the constructor.
  std::mutex pool_mutex_;
  std::vector<CURL *> idle_;
};

// One session on a shared agent. The token and the retired flag belong to this object, so retiring
// one client leaves the others on the same agent working.
class ApiClient {
 public:
  explicit ApiClient(std::shared_ptr<HttpAgent> agent, std::string token = {})
      : agent_(std::move(agent)), token_(std::move(token)) {}
  ApiClient(const ApiClient &) = delete;
  ApiClient &operator=(const ApiClient &) = delete;

  std::shared_ptr<HttpAgent> agent_;
  GuardedText token_;
  // Atomic because one thread may retire the client while another starts a request; nothing here
  // sets it back to false.
  std::atomic<bool> retired_{false};
};

// Builds the first client of an agent. The address comes from the options, then from the
// environment variable if it is valid UTF-8, then from the built-in default. Throws
// std::runtime_error when no handle can be made or the TLS options are refused.
std::shared_ptr<ApiClient> build_api_client(const ClientOptions &options) {
  global_init();
  std::string base;
  if (options.base_url) {
    base = *options.base_url;
  } else if (const char *env = std::getenv("VESTRIA_ENT_BASE"); env != nullptr && valid_utf8(env)) {
    base = env;
  } else {
    base = settings::kDefaultEndpoint;
  }
  auto agent = std::make_shared<HttpAgent>(std::move(base), options);
  // Refuse to build a client whose transfers could not hold to the TLS range and the built-in roots.
  CURL *probe = agent->take();
  if (probe == nullptr) throw std::runtime_error("TLS 版本配置失败");
  char errbuf[CURL_ERROR_SIZE] = {0};
  const bool ok = agent->configure(probe, errbuf);
  // The handle still holds the address of errbuf, so it is reset before that buffer goes out of
  // scope. It goes back to the pool before the check below, so the throw does not leak it.
  curl_easy_reset(probe);
  agent->give(probe);
  if (!ok) throw std::runtime_error("TLS 版本配置失败");
  return std::make_shared<ApiClient>(std::move(agent));
}

// The new client starts with its own token and is not retired, even when `client` is.
std::shared_ptr<ApiClient> client_with_token(const ApiClient &client, const std::string &token) {
  return std::make_shared<ApiClient>(client.agent_, token);
}

// http_exchange reads the flag once at its start: later requests are refused, while a transfer
// already past that point runs to its end with the token it copied.
void retire_client(ApiClient &client) {
  client.retired_ = true;
  client.token_.set(std::string());
}

// A transport failure as the user reads it: a Chinese summary for the common cases, curl's detail kept behind it.
static std::string transport_description(CURLcode rc, const char *errbuf) {
  // An empty buffer means libcurl wrote no detail, so the general text for the code stands in.
  // This relies on the caller zeroing the buffer before the transfer.
  const std::string detail = errbuf[0] != '\0' ? std::string(errbuf) : std::string(curl_easy_strerror(rc));
  const char *summary = nullptr;
  switch (rc) {
    case CURLE_COULDNT_CONNECT: summary = "无法连接到服务器"; break;
    case CURLE_COULDNT_RESOLVE_HOST: summary = "无法解析服务器地址"; break;
    case CURLE_OPERATION_TIMEDOUT: summary = "连接超时"; break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR: summary = "安全连接失败"; break;
    case CURLE_GOT_NOTHING: summary = "服务器没有应答"; break;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR: summary = "网络传输中断"; break;
    default: break;
  }
  if (summary == nullptr) return detail;
  return std::string(summary) + "（" + detail + "）";
}


std::string base_url(const ApiClient &client) { return client.agent_->base_url_.get(); }
std::string access_token(const ApiClient &client) { return client.token_.get(); }
void set_token(ApiClient &client, const std::string &token) { client.token_.set(token); }

// Runs one transfer and sorts the result in two ways. `failure` means that no usable status came
// (status 0) or that it was 400 or above; `read_error` means that the status was below 400 but the
// body did not arrive whole. Nothing is sent for a retired client.
HttpOutcome http_exchange(ApiClient &client, const HttpExchange &exchange) {
  HttpOutcome out;
  if (client.retired_) {
    out.failure = HttpFailure{0, kSessionEnded, {}};
    return out;
  }
  HttpAgent &agent = *client.agent_;
  CURL *c = agent.take();
  if (c == nullptr) {
    out.failure = HttpFailure{0, "无法创建网络连接", {}};
    return out;
  }
  // Gives the handle back on each return below. The reset also drops its pointers to errbuf, the
  // headers and the Transfer, which all end with this call.
  struct Return {
    HttpAgent &agent;
    CURL *c;
    ~Return() {
      curl_easy_reset(c);
      agent.give(c);
    }
  } give_back{agent, c};

  char errbuf[CURL_ERROR_SIZE] = {0};
  if (!agent.configure(c, errbuf)) {
    out.failure = HttpFailure{0, "TLS 版本配置失败", {}};
    return out;
  }
  curl_easy_setopt(c, CURLOPT_URL, exchange.url.c_str());
  // Has to follow configure(), which sets the agent's own total timeout on the same option.
  if (exchange.timeout) curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(exchange.timeout->count()));

  HeaderList headers;
  for (const auto &h : exchange.headers) headers.add(h);
  // curl would add these on its own for a transfer with a body.
  headers.add("Expect:");
  const std::string &method = exchange.method;
  if (exchange.body) {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // The explicit size lets a body with NUL bytes go out whole. libcurl does not copy the data,
    // so exchange.body must stay unchanged until the transfer ends.
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(exchange.body->size()));
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, exchange.body->data());
    // Replaces only the method word in the request line; the body still travels the way a POST
    // body does.
    if (method != "POST") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.c_str());
  } else if (method == "GET") {
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  } else {
    // POST or PUT without a body: length 0 and no Content-Type.
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, "");
    // A name with nothing after the colon makes libcurl leave the header out; otherwise the POST
    // option would add its form type.
    headers.add("Content-Type:");
    if (method != "POST") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.list);

  Transfer t;
  t.curl = c;
  t.exchange = &exchange;
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &on_write);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);

  const CURLcode rc = curl_easy_perform(c);
  long code = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
  const std::string description = transport_description(rc, errbuf);

  // The status is judged before rc: a 404 whose body broke off has an error in rc too, but its
  // status and the bytes read still count. The upper limit keeps the value within the 16 bits of
  // out.status.
  if (code <= 0 || code > 65535) {
    out.failure = HttpFailure{0, rc == CURLE_OK ? std::string("没有收到应答") : description, {}};
    return out;
  }
  out.status = static_cast<std::uint16_t>(code);
  if (code >= 400) {
    out.failure = HttpFailure{out.status, {}, std::move(t.body)};
    return out;
  }
  // Both flags go with a write error in rc, so they are tested first; otherwise the user would
  // read libcurl's text about a failed write.
  if (t.too_long) {
    out.read_error = "响应正文超过 " + std::to_string(exchange.max_body) + " 字节";
    out.too_long = true;
  } else if (t.sink_stopped) {
    out.read_error = "响应正文未能写完";
  } else if (rc == CURLE_PARTIAL_FILE) {
    curl_off_t received = 0, announced = -1;
    if (curl_easy_getinfo(c, CURLINFO_SIZE_DOWNLOAD_T, &received) != CURLE_OK || received < 0) received = 0;
    const bool known = curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK && announced >= 0;
    out.read_error = cut_short_text(static_cast<std::uint64_t>(received),
                                    known ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(announced))
                                          : std::nullopt);
  } else if (rc != CURLE_OK) {
    out.read_error = description;
  }
  // Set even next to a read_error, so the part that arrived is still there for the caller.
  out.body = std::move(t.body);
  return out;
}

namespace {
// Shared by all clients in the process. api_request reads it once per request, so a change counts
// from the next request on.
std::atomic<std::size_t> g_answer_bound{kMaxAnswerBytes};
} // namespace

std::size_t answer_bound() { return g_answer_bound.load(); }
void set_answer_bound(std::size_t bytes) { g_answer_bound.store(bytes); }

// Sends one JSON request and returns the parsed answer or an ApiError. An unsupported method is
// answered with status 400 without any transfer. A token that fails valid_token is left out, and
// the request then goes without an Authorization header.
ApiResult api_request(ApiClient &client, std::string_view method, std::string_view path,
                      const std::optional<nlohmann::ordered_json> &body, bool with_auth,
                      std::optional<std::chrono::milliseconds> timeout, const AnswerRead &read) {
  HttpExchange ex;
  ex.timeout = timeout;
  ex.max_body = answer_bound();
  ex.url = base_url(client);
  ex.url.append(path);
  const std::string token = access_token(client);
  if (method != "GET" && method != "POST" && method != "PUT") {
    return ApiError{"不支持的请求方法 " + std::string(method), 400, FailureKind::platform_status};
  }
  ex.method = std::string(method);
  if (with_auth && valid_token(token)) ex.headers.push_back("Authorization: Bearer " + token);
  ex.headers.push_back("Accept: application/json");
  if (body) {
    ex.headers.push_back("Content-Type: application/json");
    // With `replace`, invalid UTF-8 in a string becomes U+FFFD, where the default handler would
    // throw.
    ex.body = body->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  }

  ApiResult result = api_result(http_exchange(client, ex), read);
  // A login's 401 is a refused login; only an authorised request's says the token no longer holds.
  if (with_auth && !result.ok() && result.error().status == 401) {
    ApiError expired = result.error();
    expired.kind = FailureKind::session_expired;
    return expired;
  }
  return result;
}

namespace {

// The parser's events made into the value as nlohmann's own DOM builder makes it (a repeated key: the last
// wins), except that a member of the top-level object outside `members` is skipped whole, and the elements of
// the array member `list` go to the sink one by one, each built alone.
class AnswerBuilder {
 public:
  using json = nlohmann::json;
  AnswerBuilder(json &root, const AnswerRead &read) : root_(root), read_(read) {}

  bool null() { return put(nullptr); }
  bool boolean(bool v) { return put(v); }
  bool number_integer(json::number_integer_t v) { return put(v); }
  bool number_unsigned(json::number_unsigned_t v) { return put(v); }
  bool number_float(json::number_float_t v, const json::string_t &) { return put(v); }
  bool string(json::string_t &v) { return put(v); }
  bool binary(json::binary_t &v) { return put(json::binary(std::move(v))); }
  bool start_object(std::size_t) { return open(json::value_t::object); }
  bool start_array(std::size_t) {
    if (list_next_ && skipped_ == 0) {
      // The member becomes an empty array in the result, and the array is not pushed on open_.
      // begin() runs before any element, also for an empty list, and again if the key is repeated.
      list_next_ = false;
      *member_ = json::array();
      in_list_ = true;
      read_.sink->begin();
      return true;
    }
    return open(json::value_t::array);
  }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool key(json::string_t &k) {
    if (skipped_ > 0) return true;
    if (open_.size() == 1 && !in_list_) {
      // Only marks the member: if its value turns out not to be an array, put() or open() clears
      // the mark and stores it like any other.
      if (read_.sink != nullptr && k == read_.list) {
        list_next_ = true;
      } else if (!read_.members.empty() &&
                 std::find(read_.members.begin(), read_.members.end(), k) == read_.members.end()) {
        skip_next_ = true;
        return true;
      }
    }
    // Creates the member or finds the one already there, so a repeated key overwrites the earlier
    // value.
    member_ = &(*open_.back())[k];
    return true;
  }
  bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) { return false; }

 private:
  // Inside the streamed list, at its own level: the next value is one of its elements.
  bool at_list_level() const { return in_list_ && open_.size() == 1; }
  // The value put where the next one goes: the root, the next element of the open array, or the member just named.
  template <typename V>
  json &place(V &&v) {
    if (open_.empty()) return root_ = json(std::forward<V>(v));
    if (at_list_level()) return element_ = json(std::forward<V>(v));
    if (json &top = *open_.back(); top.is_array()) return top.emplace_back(std::forward<V>(v));
    return *member_ = json(std::forward<V>(v));
  }
  template <typename V>
  bool put(V &&v) {
    if (skipped_ > 0) return true;
    // A skipped plain value ends here; a skipped container is counted in open() instead.
    if (skip_next_) {
      skip_next_ = false;
      return true;
    }
    list_next_ = false;
    place(std::forward<V>(v));
    if (at_list_level()) hand_on();
    return true;
  }
  // A container stays where it is while it is open: its parent grows only after it is closed.
  bool open(json::value_t type) {
    // With only "a" wanted, {"b":[1,{"c":2}],"a":3} sets skip_next_ at "b"; the bracket raises
    // skipped_ to 1, the brace to 2, and their ends bring it back to 0, so "a" is read normally.
    if (skipped_ > 0 || skip_next_) {
      skip_next_ = false;
      ++skipped_;
      return true;
    }
    list_next_ = false;
    open_.push_back(&place(type));
    return true;
  }
  // Three endings: a skipped container lowers the depth; the end of the streamed list only leaves
  // list mode, as that array was never pushed; any other container is popped and, if it was an
  // element of the list, handed on.
  bool close() {
    if (skipped_ > 0) {
      --skipped_;
    } else if (at_list_level()) {
      in_list_ = false;
    } else {
      open_.pop_back();
      if (at_list_level()) hand_on();
    }
    return true;
  }
  // Clears the slot after the sink has seen the element, so the builder holds one element at a
  // time.
  void hand_on() {
    read_.sink->element(element_);
    element_ = json();
  }

  json &root_;
  const AnswerRead &read_;
  // The open containers from the root inwards. Its size tells the level: 1 is directly inside the
  // root, or inside the streamed list while in_list_ is set.
  std::vector<json *> open_;
  json *member_ = nullptr;
  json element_;  // the element of the streamed list being built
  bool skip_next_ = false;
  bool list_next_ = false;  // the value of the member `list` comes next
  bool in_list_ = false;
  std::size_t skipped_ = 0;  // depth inside a skipped member
};

} // namespace

// Gives a discarded value on a syntax error, on both paths. With a sink, elements before the fault
// have already been handed over by then, so the caller must check the result before relying on
// them.
nlohmann::json parse_answer(std::string_view text, const AnswerRead &read) {
  if (read.members.empty() && read.sink == nullptr) return nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  nlohmann::json value;
  AnswerBuilder builder(value, read);
  if (!nlohmann::json::sax_parse(text.begin(), text.end(), &builder)) return nlohmann::json(nlohmann::json::value_t::discarded);
  return value;
}

ApiResult api_result(const HttpOutcome &out, const AnswerRead &read) {
  if (out.failure) return parse_api_error(*out.failure);
  // Tested before the general read error, because http_exchange sets read_error along with
  // too_long.
  if (out.too_long) return ApiError{*out.read_error, 0, FailureKind::too_large};
  if (out.read_error) return ApiError{"读取响应失败：" + *out.read_error, 0};
  nlohmann::json value = parse_answer(out.body, read);
  // The parser's own (English) account of the fault is no use to the user.
  if (value.is_discarded()) return ApiError{kUnreadableAnswer, 0, FailureKind::unreadable};
  return value;
}

// Status 0 means there was no answer, and the description tells an ended session from a lost
// connection. Otherwise the message comes from `hint`, or from `error` when there is no `hint`;
// with no usable text, a 503 reads "HTTP 503".
ApiError parse_api_error(const HttpFailure &failure) {
  if (failure.status == 0) {
    const FailureKind kind = failure.description == kSessionEnded ? FailureKind::session_ended : FailureKind::no_connection;
    return ApiError{failure.description, 0, kind};
  }
  const nlohmann::json value = nlohmann::json::parse(failure.body, nullptr, /*allow_exceptions=*/false);
  std::string message;
  if (!value.is_discarded() && value.is_object()) {
    auto it = value.find("hint");
    if (it == value.end()) it = value.find("error");
    // Cleaned once here: every page, status line and login field shows this message.
    if (it != value.end() && it->is_string()) message = one_line(it->get_ref<const std::string &>());
  }
  if (message.empty()) message = "HTTP " + std::to_string(failure.status);
  return ApiError{std::move(message), failure.status, FailureKind::platform_status};
}

// A status shows that an answer did arrive, so it outweighs the kind no_connection.
FailureKind kind_of(const ApiError &error) {
  if (error.kind == FailureKind::no_connection && error.status != 0) return FailureKind::platform_status;
  return error.kind;
}

namespace {

// Parts in lower case with the port filled in, so they can be compared as plain strings.
struct Origin {
  std::string scheme, host, port;
};

std::optional<Origin> origin_of(std::string_view url) {
  CURLU *u = curl_url();
  if (u == nullptr) return std::nullopt;
  struct Free {
    CURLU *u;
    ~Free() { curl_url_cleanup(u); }
  } free_u{u};
  // libcurl needs a NUL-terminated string, which a string_view does not promise.
  const std::string text(url);
  if (curl_url_set(u, CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return std::nullopt;
  auto part = [u](CURLUPart what, unsigned flags) -> std::optional<std::string> {
    char *v = nullptr;
    if (curl_url_get(u, what, &v, flags) != CURLUE_OK || v == nullptr) return std::nullopt;
    std::string s(v);
    curl_free(v);
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  auto scheme = part(CURLUPART_SCHEME, 0);
  auto host = part(CURLUPART_HOST, 0);
  // Fills in the scheme's default port: an https address without one gives 443 and matches an
  // address that spells it out.
  auto port = part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!scheme || !host || !port || host->empty()) return std::nullopt;
  return Origin{*scheme, *host, *port};
}

} // namespace

// An address that cannot be parsed, such as one without a scheme, matches nothing, not even
// itself.
bool same_origin(std::string_view a, std::string_view b) {
  const auto oa = origin_of(a);
  const auto ob = origin_of(b);
  return oa && ob && oa->scheme == ob->scheme && oa->host == ob->host && oa->port == ob->port;
}

// Cuts "YYYY-MM-DD HH:MM:SS" to "MM-DD HH:MM", the 11 bytes from offset 5. Shorter text is
// returned whole, and so is text where either cut would fall inside a UTF-8 character.
std::string short_time(std::string_view text) {
  if (text.size() < 16) return std::string(text);
  auto continuation = [&](std::size_t i) { return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; };
  if (continuation(5) || (text.size() > 16 && continuation(16))) return std::string(text);
  return std::string(text.substr(5, 11));
}

// The kind is judged first, and for most kinds it settles the text. The status table below serves
// only platform_status and session_expired.
std::string api_error_message(const ApiError &error) {
  const std::string code = std::to_string(error.status);
  switch (kind_of(error)) {
    case FailureKind::no_connection:
      return "网络不可用：" + error.message;
    case FailureKind::unreadable:
      // The message says which part could not be read, where a page knows it.
      return error.message.empty() ? std::string(kUnreadableAnswer) : error.message;
    case FailureKind::too_large:
      return "应答数据过大：" + error.message;
    case FailureKind::session_ended:
      return kSessionEnded;
    case FailureKind::wrong_shape:
    case FailureKind::stated:
      return error.message;
    case FailureKind::platform_status:
    case FailureKind::session_expired:
      break;
  }
  switch (error.status) {
    case 0:
      return "网络不可用：" + error.message;
    case 400:
      return "请求参数有误：" + error.message;
    case 401:
      return "登录已过期，请重新登录";
    case 403:
      return "无权限访问该资源（企业角色限制）";
    case 404:
      return "接口未上线（404）";
    case 409:
      return "操作冲突：" + error.message;
    case 429:
      return "请求太频繁，请稍后再试";
    case 502:
    case 503:
    case 504:
      return "平台服务暂不可用（HTTP " + code + "）";
    default:
      // An answer without a message of its own carries "HTTP <status>" as its message: said once.
      if (error.message == "HTTP " + code) return "平台返回错误（HTTP " + code + "）";
      return "平台返回错误（HTTP " + code + "）：" + error.message;
  }
}

} // namespace vestria
