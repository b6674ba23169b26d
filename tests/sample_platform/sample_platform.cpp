/*
 * Runs a local HTTP or HTTPS server that answers with sample data, records what it receives and
 * spoils its answers on demand. A request to a route added with route() goes through handle(): it
 * is logged, may be made to wait, takes a matching fault, gets its answer from that fault or from
 * the route's handler, and then has the answer grown, altered, compressed or cut short. Control
 * routes skip that path and act on the shared state directly. Server threads and the test's own
 * thread share this state under mutex_, which the methods lock themselves, so do not call them
 * with it held.
 */
#include "tests/sample_platform/sample_platform.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <regex>

#include <vestria/settings.h>

namespace vestria::sample {
namespace {

// A size of 5 gives three x between two quotes. Below 2 there is no room for both quotes: size 1
// gives the number 0, which is still JSON, and size 0 an empty text.
std::string sized_json_string(std::size_t size) {
  if (size < 2) return std::string(size, '0');
  std::string s(size, 'x');
  s.front() = '"';
  s.back() = '"';
  return s;
}

// gzip of sized_json_string(size), made once per size and without the whole text in memory: a gzip bomb of
// 12 MiB would otherwise be built and compressed again for every request.
const std::string &gzipped_sized_json_string(std::size_t size) {
  // The lock is kept during compression, so requests for the same size that come in together wait
  // for one result instead of each making it. The returned reference stays good after unlocking,
  // because map entries do not move and nothing erases them.
  static std::mutex mutex;
  static std::map<std::size_t, std::string> made;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = made.find(size);
  if (it != made.end()) return it->second;
  std::string out;
  z_stream zs{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer. Sizes below 2 have no
  // pair of quotes to place and go through gzip_bytes().
  if (size < 2 || deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return made[size] = gzip_bytes(sized_json_string(size));
  std::string chunk(64 * 1024, 'x');
  char buffer[16 * 1024];
  std::size_t left = size;
  while (true) {
    // For a size of 100000 the parts are 65536 and 34464 bytes: the first gets the opening quote,
    // the second the closing one. A size that fits one part gets both on the same part.
    const std::size_t n = std::min(left, chunk.size());
    std::string part(chunk, 0, n);
    if (left == size) part.front() = '"';
    if (n == left) part.back() = '"';
    left -= n;
    zs.next_in = reinterpret_cast<Bytef *>(part.data());
    zs.avail_in = static_cast<uInt>(part.size());
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    int rc = Z_OK;
    // A full output buffer means zlib may hold more, so the same input step is repeated until
    // there is room left over. The last part must also reach Z_STREAM_END, or the gzip trailer
    // would be cut off.
    do {
      zs.next_out = reinterpret_cast<Bytef *>(buffer);
      zs.avail_out = sizeof buffer;
      rc = deflate(&zs, flush);
      out.append(buffer, sizeof buffer - zs.avail_out);
    } while (zs.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    if (left == 0) break;
  }
  deflateEnd(&zs);
  return made[size] = std::move(out);
}

// Grows a list of objects to `rows` by repeating its rows; a repeat's "id" texts get "-<repeat>".
void grow_list(Json &list, std::size_t rows) {
  // A list already at `rows` or longer is left alone, never cut. With 3 sample rows, index 3
  // repeats row 0 with "-1" on its id and index 7 repeats row 1 with "-2". The sample rows keep
  // their own ids.
  if (!list.is_array() || list.empty() || !list.front().is_object()) return;
  const std::size_t sample = list.size();
  for (std::size_t i = sample; i < rows; ++i) {
    Json row = list[i % sample];
    if (row.contains("id") && row["id"].is_string())
      row["id"] = row["id"].get<std::string>() + "-" + std::to_string(i / sample);
    list.push_back(std::move(row));
  }
}

std::string with_list_rows(const std::string &body, std::size_t rows) {
  // Parsing without exceptions turns a body that is not JSON into a discarded value, so it fails
  // the object test and comes back untouched. Lists inside the rows themselves are not grown.
  Json answer = Json::parse(body, nullptr, false);
  if (!answer.is_object()) return body;
  for (auto &[key, value] : answer.items()) {
    grow_list(value, rows);
    if (value.is_object())
      for (auto &[inner_key, inner] : value.items()) grow_list(inner, rows);
  }
  return answer.dump();
}

} // namespace

std::string RecordedRequest::header(const std::string &name) const {
  // httplib compares header names without regard to case. An absent header and an empty one both
  // give an empty text; has_header() tells them apart.
  auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}

std::string gzip_bytes(std::string_view data) {
  z_stream zs{};
  // An empty result means that zlib could not start: even empty input gives a header and a
  // trailer.
  if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  std::string out;
  // deflateBound() gives the worst-case size, so the one Z_FINISH call below can write the whole
  // stream and needs no loop. The text is then cut to the bytes really written.
  out.resize(deflateBound(&zs, static_cast<uLong>(data.size())) + 32);
  zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef *>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

std::string long_text(const std::string &text) {
  // In UTF-8 each byte of a non-ASCII character is 0x80 or more. The cast matters where char is
  // signed, since such bytes would be negative and pass as ASCII. An empty text counts as ASCII.
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return text;
  return text + "，这是一段为检查排版而加长的平台文字：第一行到此结束\n第二行\t含制表符、响铃\a、"
                "行分隔\u2028之后仍是同一条记录 wfr-0123456789abcdef0123456789abcdef0123456789abcdef";
}

const std::vector<std::string> &odd_texts() {
  static const std::vector<std::string> texts = [] {
    // The limit is in bytes, three for each of these characters in UTF-8. The phrase has 22
    // characters, or 66 bytes, so the loop stops after 14 rounds with 924 bytes.
    std::string unbroken;
    while (unbroken.size() < 300 * 3) unbroken += "华东区域供应商年度框架合同续签与付款周期调整";
    return std::vector<std::string>{unbroken, std::string(5000, 'A'), "张\t三\u2028华东区域（销售运营）"};
  }();
  return texts;
}

namespace {

bool has_non_ascii(const std::string &text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Around every text of the "bidi_texts" reshape; a text with a non-ASCII character also follows itself after
// kBidiAgain.
constexpr std::string_view kBidiOpen = "\u202E";
// without_bidi_marks() finds the end of a marked text by this exact sequence, so changing it, or
// using it within kBidiAgain, would break the way back.
constexpr std::string_view kBidiClose = "\a\u2066\x01\u202C";
constexpr std::string_view kBidiAgain = "（逆序）\u202E 0123456789 ";

// `s` with each text bidi_text() made given back as it was.
std::string without_bidi_marks(const std::string &s) {
  // Works through the text mark by mark, so several marked texts within one path or value are all
  // restored. An opening mark with no closing sequence after it ends the search, and the rest is
  // copied as it stands.
  std::string out;
  std::size_t from = 0;
  while (true) {
    const std::size_t open = s.find(kBidiOpen, from);
    const std::size_t close = open == std::string::npos ? open : s.find(kBidiClose, open + kBidiOpen.size());
    if (close == std::string::npos) break;
    std::string inner = s.substr(open + kBidiOpen.size(), close - open - kBidiOpen.size());
    // Undoes the doubling. A 6-byte text was sent as 6 + 27 + 6 = 39 bytes, as kBidiAgain takes
    // 27, so half is (39 - 27) / 2 = 6. Both halves must be equal and kBidiAgain must lie between
    // them; otherwise the inner text is kept whole, as for a marked ASCII text.
    const std::size_t half = inner.size() >= kBidiAgain.size() ? (inner.size() - kBidiAgain.size()) / 2 : 0;
    if (half > 0 && inner.compare(half, kBidiAgain.size(), kBidiAgain) == 0 &&
        inner.compare(0, half, inner, half + kBidiAgain.size()) == 0) {
      inner.resize(half);
    }
    out.append(s, from, open - from).append(inner);
    from = close + kBidiClose.size();
  }
  return out.append(s, from);
}

// Every text of `v`, keys included, given back as it was before bidi_text(); whether any changed.
bool take_back_bidi_texts(nlohmann::json &v) {
  bool changed = false;
  if (v.is_string()) {
    std::string plain = without_bidi_marks(v.get<std::string>());
    changed = plain != v.get<std::string>();
    if (changed) v = std::move(plain);
  } else if (v.is_object()) {
    nlohmann::json out = nlohmann::json::object();
    for (auto &[key, item] : v.items()) {
      std::string plain = without_bidi_marks(key);
      changed = take_back_bidi_texts(item) || changed || plain != key;
      out[plain] = std::move(item);
    }
    if (changed) v = std::move(out);
  } else if (v.is_array()) {
    // The call stands left of `||` so that each item is still visited after an earlier one has
    // changed.
    for (auto &item : v) changed = take_back_bidi_texts(item) || changed;
  }
  return changed;
}

// `req` as it would be had the client sent back the plain texts of the marked ones it holds; whether it held any.
bool take_back_bidi_texts(httplib::Request &req) {
  // Covers the path, the values of the query parameters and a JSON body; headers and parameter
  // names are not looked at.
  bool changed = false;
  if (std::string path = without_bidi_marks(req.path); path != req.path) {
    req.path = std::move(path);
    changed = true;
  }
  for (auto &[key, value] : req.params) {
    std::string plain = without_bidi_marks(value);
    changed = changed || plain != value;
    value = std::move(plain);
  }
  // A body that is not JSON, or in which nothing was marked, keeps its exact bytes: it is written
  // anew only after a change.
  nlohmann::json body = nlohmann::json::parse(req.body, nullptr, false);
  if (!body.is_discarded() && take_back_bidi_texts(body)) {
    req.body = body.dump();
    changed = true;
  }
  return changed;
}

} // namespace

// An ASCII text of 3 bytes becomes 3 + 3 + 8 = 14 bytes, without the repeat. An empty text is
// marked as well.
std::string bidi_text(const std::string &text) {
  std::string inner = text;
  if (has_non_ascii(text)) inner.append(kBidiAgain).append(text);
  return std::string(kBidiOpen).append(inner).append(kBidiClose);
}

namespace {

// `turn` counts the texts replaced so far in this answer.
void replace_texts(Json &v, const Fault &fault, std::size_t &turn) {
  // odd_texts wins when long_texts is set too. `turn` is passed by reference through the
  // recursion, so the choice runs on across nested lists and objects: the fourth replaced text
  // gets the first odd text again. Object keys are not changed.
  if (v.is_string()) {
    if (fault.odd_texts) {
      if (has_non_ascii(v.get<std::string>())) v = odd_texts()[turn++ % odd_texts().size()];
    } else {
      v = long_text(v.get<std::string>());
    }
  } else if (v.is_structured()) {
    for (auto &item : v) replace_texts(item, fault, turn);
  }
}

// The answer `v` reshaped as `how` names (see Fault::reshape).
void reshape_json(Json &v, const std::string &how) {
  // Lists and objects are walked down to their plain values, and a name in `how` that matches no
  // case changes nothing. The two cases that replace list contents return at once, since nothing
  // of the old contents is left to walk.
  if (v.is_structured()) {
    if (how == "lists_as_objects" && v.is_array()) {
      v = Json::object();
      return;
    }
    if (how == "unreadable_members" && v.is_array()) {
      // Each member keeps its keys, each of another type: a text becomes an object, anything else a text that
      // looks like a number; a member that is no object becomes one with no keys.
      for (auto &item : v) {
        if (!item.is_object()) {
          item = Json::object();
          continue;
        }
        for (auto &field : item) field = field.is_string() ? Json::object() : Json("12abc");
      }
      return;
    }
    for (auto &item : v) reshape_json(item, how);
    return;
  }
  // The value's own JSON form becomes the text, so 3 turns into "3" and 2.5 into "2.5".
  if (how == "numbers_as_strings" && v.is_number()) {
    v = v.dump();
  } else if (how == "integers_as_floats" && v.is_number_integer()) {
    v = static_cast<double>(v.get<std::int64_t>());
  } else if (how == "wrong_types") {
    // The `else` links keep a value from being changed twice: a text that has just become 7 must
    // not go on to become "x". Null stays null.
    if (v.is_string()) v = 7;
    else if (v.is_number()) v = "x";
    else if (v.is_boolean()) v = "true";
  } else if (how == "bidi_texts" && v.is_string()) {
    v = bidi_text(v.get<std::string>());
  }
}

} // namespace

std::optional<Fault> fault_from_json(const nlohmann::json &j) {
  // Besides the path, each member is optional, and null counts as absent, so the default in Fault
  // stays. `held` is not read here; it can be set from C++ only.
  if (!j.is_object()) return std::nullopt;
  Fault f;
  auto path = j.find("path");
  if (path == j.end() || !path->is_string()) return std::nullopt;
  f.path = path->get<std::string>();
  try {
    // contains() has to come first: `j` is const, and operator[] on a const object must not be
    // used with an absent key.
    if (j.contains("method") && !j["method"].is_null()) f.method = j["method"].get<std::string>();
    if (j.contains("status") && !j["status"].is_null()) f.status = j["status"].get<int>();
    if (j.contains("body") && !j["body"].is_null())
      f.body = j["body"].is_string() ? j["body"].get<std::string>() : j["body"].dump();
    if (j.contains("content_type") && !j["content_type"].is_null())
      f.content_type = j["content_type"].get<std::string>();
    if (j.contains("delay_ms") && !j["delay_ms"].is_null()) f.delay_ms = j["delay_ms"].get<int>();
    if (j.contains("gzip") && !j["gzip"].is_null()) f.gzip = j["gzip"].get<bool>();
    if (j.contains("size") && !j["size"].is_null()) f.size = j["size"].get<std::size_t>();
    if (j.contains("drop_after") && !j["drop_after"].is_null()) f.drop_after = j["drop_after"].get<std::size_t>();
    if (j.contains("long_texts") && !j["long_texts"].is_null()) f.long_texts = j["long_texts"].get<bool>();
    if (j.contains("odd_texts") && !j["odd_texts"].is_null()) f.odd_texts = j["odd_texts"].get<bool>();
    if (j.contains("reshape") && !j["reshape"].is_null()) f.reshape = j["reshape"].get<std::string>();
    if (j.contains("times") && !j["times"].is_null()) f.times = j["times"].get<int>();
  } catch (const nlohmann::json::exception &) {
    return std::nullopt;
  }
  return f;
}

// A certificate or key that cannot be loaded does not throw here; the server is then not valid and
// start() returns -1.
SamplePlatform::SamplePlatform(std::optional<TlsFiles> tls) {
  if (tls) {
    server_ = std::make_unique<httplib::SSLServer>(tls->cert_pem_path.c_str(), tls->key_pem_path.c_str());
    tls_ = true;
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  // Filled in before the route files register, so that their functions can already read tenant().
  tenant_.access_code = settings::kDemoAccessCode;
  tenant_.email = settings::kDemoEmail;
  tenant_.password = settings::kDemoPassword;
  register_control_routes();
  register_all_routes(*this);
}

// The serving thread must be joined before thread_ is destroyed, or the program would be
// terminated. A second stop() after an explicit one finds nothing to join.
SamplePlatform::~SamplePlatform() { stop(); }

int SamplePlatform::start(int port, const std::string &host) {
  if (!server_->is_valid()) return -1;
  host_ = host;
  // Anything no route file claims: still logged and open to faults, else 404.
  for (const char *m : {"GET", "POST", "PUT", "DELETE", "PATCH"}) route(m, ".*", nullptr, Access::Public);
  server_->set_keep_alive_max_count(1000);
  // One second (the shortest the server takes), so that stop() does not wait long for idle kept-alive
  // connections; without Nagle a request on a reused connection is not held back ~40 ms.
  server_->set_keep_alive_timeout(1);
  server_->set_tcp_nodelay(true);
  // Kept-alive connections each hold a worker; leave room for several clients at once.
  server_->new_task_queue = [] { return new httplib::ThreadPool(32); };
  // Binding happens here rather than on the thread, so the port is known, and a failure can be
  // reported, before start() returns.
  if (port == 0) {
    port_ = server_->bind_to_any_port(host);
  } else {
    port_ = server_->bind_to_port(host, port) ? port : -1;
  }
  if (port_ <= 0) {
    port_ = -1;
    return -1;
  }
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() before the accept loop runs would be lost: wait until it does.
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return port_;
}

void SamplePlatform::stop() {
  // Done first because join() waits for the workers: one still waiting on holding_ would keep
  // stop() from returning until its minute is up.
  hold_answers(false);
  if (thread_.joinable()) {
    server_->stop();
    thread_.join();
  }
}

std::string SamplePlatform::base_url() const {
  // Useful only after start() has succeeded; until then the port is -1.
  return std::string(tls_ ? "https://" : "http://") + host_ + ":" + std::to_string(port_);
}

void SamplePlatform::route(const std::string &method, const std::string &pattern, Handler handler, Access access) {
  // The wrapper keeps a plain pointer to the handler. Each handler has its own heap allocation, so
  // that pointer stays good when handlers_ grows. An empty handler leaves it null, which handle()
  // answers with 404.
  const Handler *h = nullptr;
  if (handler) {
    handlers_.push_back(std::make_unique<Handler>(std::move(handler)));
    h = handlers_.back().get();
  }
  // Compiled once and shared by the copies of the wrapper. handle() needs it to match again when
  // it has changed the path.
  auto path = std::make_shared<const std::regex>(pattern);
  auto wrapped = [this, h, access, path](const httplib::Request &req, httplib::Response &res) {
    handle(req, res, h, access, *path);
  };
  if (method == "GET") {
    server_->Get(pattern, wrapped);
  } else if (method == "POST") {
    server_->Post(pattern, wrapped);
  } else if (method == "PUT") {
    server_->Put(pattern, wrapped);
  } else if (method == "DELETE") {
    server_->Delete(pattern, wrapped);
  } else if (method == "PATCH") {
    server_->Patch(pattern, wrapped);
  }
}

void SamplePlatform::set_fault(const Fault &fault) {
  // faults_ and fault_uses_ run in parallel: entry i of one counts the uses of entry i of the
  // other, so both must change together.
  std::lock_guard<std::mutex> lock(mutex_);
  // A new fault for the same route replaces the old one.
  for (std::size_t i = 0; i < faults_.size(); ++i) {
    // An empty method is a value of its own here: a fault for any method and one for GET on the
    // same path stand side by side, and take_fault() picks the earlier. A replaced fault keeps its
    // place but starts its count at 0.
    if (faults_[i].method == fault.method && faults_[i].path == fault.path) {
      faults_[i] = fault;
      fault_uses_[i] = 0;
      return;
    }
  }
  faults_.push_back(fault);
  fault_uses_.push_back(0);
}

void SamplePlatform::set_list_rows(std::size_t rows) {
  std::lock_guard<std::mutex> lock(mutex_);
  list_rows_ = rows;
  // The cached answers were grown to the former row count.
  grown_.clear();
}

void SamplePlatform::reset() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    list_rows_ = 0;
    grown_.clear();
    faults_.clear();
    fault_uses_.clear();
    log_.clear();
  }
  // Called after the block above has unlocked mutex_, since both functions lock it again and
  // std::mutex cannot be locked twice by one thread.
  hold_answers(false);
  release_held();
}

void SamplePlatform::release_held() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A count rather than a flag: a request that arrived at count 4 goes on once it is 5, while
    // one arriving after that release waits for the next. No one has to set a flag back.
    ++held_releases_;
  }
  released_.notify_all();
}

void SamplePlatform::hold_answers(bool hold) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Changed under the mutex and announced afterwards, so a waiting thread cannot miss the change
    // between its check and its sleep.
    holding_ = hold;
  }
  if (!hold) released_.notify_all();
}

std::vector<RecordedRequest> SamplePlatform::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // A copy, so the caller can go through it while further requests are being logged.
  return log_;
}

void SamplePlatform::clear_requests() {
  std::lock_guard<std::mutex> lock(mutex_);
  log_.clear();
}

std::string SamplePlatform::issue_token(const std::string &role, const std::string &email) {
  // The generator is shared by all instances, while mutex_ belongs to one, so it has its own lock.
  // That lock is released before mutex_ is taken, and the two are never held together.
  static std::mutex rng_mutex;
  static std::mt19937_64 rng{std::random_device{}()};
  std::string token = "ent_";
  {
    std::lock_guard<std::mutex> lock(rng_mutex);
    static const char *hex = "0123456789abcdef";
    // 16 divides the generator's range evenly, so each digit is equally likely. With the prefix a
    // token has 44 characters.
    for (int i = 0; i < 40; ++i) token += hex[rng() % 16];
  }
  std::lock_guard<std::mutex> lock(mutex_);
  tokens_[token] = {role, email};
  return token;
}

void SamplePlatform::revoke_tokens() {
  std::lock_guard<std::mutex> lock(mutex_);
  tokens_.clear();
}

bool SamplePlatform::token_valid(const std::string &token) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // The empty text is what bearer_of() gives for a request without a token.
  return !token.empty() && tokens_.count(token) > 0;
}

std::pair<std::string, std::string> SamplePlatform::token_owner(const std::string &token) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = tokens_.find(token);
  return it == tokens_.end() ? std::pair<std::string, std::string>{} : it->second;
}

std::string SamplePlatform::bearer_of(const httplib::Request &req) {
  const std::string auth = req.get_header_value("Authorization");
  const std::string prefix = "Bearer ";
  // Searching backwards from position 0 can match only at the start, so this tests the prefix. The
  // comparison is case-sensitive: "bearer x" gives an empty text.
  if (auth.rfind(prefix, 0) != 0) return {};
  return auth.substr(prefix.size());
}

void SamplePlatform::reply(httplib::Response &res, int status, const Json &body) {
  res.status = status;
  // With a charset parameter the server library does not compress on its own: gzip only on request.
  res.set_content(body.dump(), "application/json; charset=utf-8");
}

void SamplePlatform::reply_error(httplib::Response &res, int status, const std::string &error, const std::string &hint) {
  Json body{{"error", error}};
  if (!hint.empty()) body["hint"] = hint;
  reply(res, status, body);
}

std::optional<nlohmann::json> SamplePlatform::json_object_body(const httplib::Request &req) {
  // An empty body, broken JSON, a list and a single value all end up as nullopt without an
  // exception.
  nlohmann::json v = nlohmann::json::parse(req.body, nullptr, false);
  if (v.is_discarded() || !v.is_object()) return std::nullopt;
  return v;
}

std::optional<Fault> SamplePlatform::take_fault(const std::string &method, const std::string &path) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The first fault that fits wins, in the order they were set, even if a later one is more exact
  // than "*". One that is used up is passed over, so a later one can take its place: with `times`
  // 2 the third request gets past it.
  for (std::size_t i = 0; i < faults_.size(); ++i) {
    const Fault &f = faults_[i];
    // "*" stands for every route of the platform (the benchmark delays them all).
    const bool any = f.path == "*" && path.rfind("/__control/", 0) != 0;
    if ((f.path != path && !any) || (!f.method.empty() && f.method != method)) continue;
    if (f.times > 0 && fault_uses_[i] >= f.times) continue;
    ++fault_uses_[i];
    // Returned as a copy, so the caller can use it after the lock is gone, even if the fault is
    // replaced or cleared meanwhile.
    return f;
  }
  return std::nullopt;
}

void SamplePlatform::handle(const httplib::Request &req, httplib::Response &res, const Handler *handler,
                            Access access, const std::regex &pattern) {
  std::uint64_t arrived = 0;  // releases of held requests before this one was seen
  {
    RecordedRequest r{req.method, req.path, req.target, req.headers, req.body, req.remote_port};
    // Logging comes before any wait, so a test can see a request that is still held. The release
    // count is read under the same lock: a release made once the request shows in the log is
    // counted even if the wait below has not begun.
    std::lock_guard<std::mutex> lock(mutex_);
    log_.push_back(std::move(r));
    arrived = held_releases_;
  }
  // The prefix test keeps an unknown control path, which lands in the catch-all route, from being
  // held.
  if (req.path.rfind("/__control/", 0) != 0) {
    std::unique_lock<std::mutex> lock(mutex_);
    released_.wait_for(lock, std::chrono::minutes(1), [this] { return !holding_; });
  }
  // Taken after the hold, so a fault set while answers are held still applies to the requests
  // waiting there.
  const std::optional<Fault> fault = take_fault(req.method, req.path);
  if (fault && fault->held) {
    // Ended by release_held(), by reset() or by the one-minute limit. hold_answers(false) wakes
    // this wait too, but leaves the count as it was, so the wait goes on.
    std::unique_lock<std::mutex> lock(mutex_);
    released_.wait_for(lock, std::chrono::minutes(1), [this, arrived] { return held_releases_ != arrived; });
  }
  if (fault && fault->delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(fault->delay_ms));

  // The body is then compressed from the start, so the steps that read or change text, and the
  // gzip step, must pass it by; only drop_after still applies. Sizes 0 and 1 take the normal path
  // and are compressed near the end.
  const bool pre_gzipped = fault && fault->size && fault->gzip && *fault->size >= 2;
  if (pre_gzipped) {
    res.status = fault->status != 0 ? fault->status : 200;
    res.set_content(gzipped_sized_json_string(*fault->size), fault->content_type.c_str());
    res.set_header("Content-Encoding", "gzip");
  } else if (fault && (fault->status != 0 || fault->body || fault->size)) {
    // The handler and the token check are both skipped here. `size` wins over `body`, and a fault
    // with only a status gives an empty body.
    res.status = fault->status != 0 ? fault->status : 200;
    const std::string body = fault->size ? sized_json_string(*fault->size) : fault->body.value_or(std::string());
    res.set_content(body, fault->content_type.c_str());
  } else if (handler == nullptr) {
    reply_error(res, 404, "NOT_FOUND");
  } else if (access == Access::Tenant && !token_valid(bearer_of(req))) {
    reply_error(res, 401, "UNAUTHORIZED");
  } else {
    try {
      // Ids and keys go back as the client read them: marked ones are taken as the plain ones they stand for.
      httplib::Request plain = req;
      if (take_back_bidi_texts(plain)) {
        // The matches point into the path text they were made from, so a rewritten path needs its
        // own, or the handler would read ids from the old one.
        std::regex_match(plain.path, plain.matches, pattern);
        (*handler)(plain, res);
      } else {
        (*handler)(req, res);
      }
    } catch (const std::exception &e) {
      // An exception from a handler becomes an ordinary answer, which the fault steps below still
      // work on.
      reply_error(res, 500, "INTERNAL", e.what());
    }
  }
  std::size_t rows = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    rows = list_rows_;
  }
  // Growing comes before the text changes, so repeated rows are altered too and grown_ holds
  // answers untouched by them.
  if (rows > 0 && handler != nullptr && res.status == 200 && !pre_gzipped) {
    std::string grown;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (auto it = grown_.find(res.body); it != grown_.end()) grown = it->second;
    }
    if (grown.empty()) {
      grown = with_list_rows(res.body, rows);
      std::lock_guard<std::mutex> lock(mutex_);
      // Growing ran without the lock, so the row count may have changed meanwhile. Storing the
      // result then would put an answer of the old size into the freshly cleared cache.
      if (list_rows_ == rows) grown_.emplace(res.body, grown);
    }
    res.body = std::move(grown);
  }
  if (fault && (fault->long_texts || fault->odd_texts) && !pre_gzipped) {
    // A body that is not JSON passes through unchanged, here and in the reshape step. The content
    // type is read back because set_content() sets it anew.
    Json body = Json::parse(res.body, nullptr, false);
    if (!body.is_discarded()) {
      std::size_t turn = 0;
      replace_texts(body, *fault, turn);
      res.set_content(body.dump(), res.get_header_value("Content-Type").c_str());
    }
  }
  if (fault && !fault->reshape.empty() && !pre_gzipped) {
    Json body = Json::parse(res.body, nullptr, false);
    if (!body.is_discarded()) {
      reshape_json(body, fault->reshape);
      res.set_content(body.dump(), res.get_header_value("Content-Type").c_str());
    }
  }
  // Compression has to follow the JSON steps, which could not parse a compressed body.
  if (fault && fault->gzip && !pre_gzipped) {
    res.body = gzip_bytes(res.body);
    res.set_header("Content-Encoding", "gzip");
  }
  if (fault && fault->drop_after) {
    // The full length is announced, so the client sees a body cut short rather than a short body.
    auto body = std::make_shared<std::string>(std::move(res.body));
    // A limit beyond the body's length sends all of it, and nothing is cut.
    const std::size_t sent = std::min(*fault->drop_after, body->size());
    const std::string type = res.get_header_value("Content-Type");
    res.body.clear();
    // The headers can hold a name twice, so the old entry goes before the provider call adds its
    // own.
    res.headers.erase("Content-Type");
    res.set_content_provider(body->size(), type.empty() ? "application/octet-stream" : type.c_str(),
                             [body, sent](std::size_t offset, std::size_t, httplib::DataSink &sink) {
                               // Runs after handle() has returned, which is why the body is
                               // shared. With 100 bytes and a limit of 10, the first call sends
                               // 10; the next, at offset 10, returns false, and the server gives
                               // up the connection with 90 bytes still owed.
                               if (offset > 0 || sent == 0) return false;
                               sink.write(body->data(), sent);
                               return true;
                             });
  }
}

void SamplePlatform::register_control_routes() {
  // Registered on the server itself rather than through route(), so control requests need no
  // token, are not logged and meet no faults or holds. A test can therefore still release a held
  // platform over HTTP.
  server_->Post("/__control/rows", [this](const httplib::Request &req, httplib::Response &res) {
    auto body = json_object_body(req);
    // The parser marks a whole number without a minus sign as unsigned, so -1, 2.0 and "5" are
    // refused with 400.
    if (!body || !body->contains("rows") || !(*body)["rows"].is_number_unsigned()) {
      reply_error(res, 400, "BAD_ROWS", "需要 JSON 对象，含非负整数 rows");
      return;
    }
    set_list_rows((*body)["rows"].get<std::size_t>());
    reply(res, 200, {{"ok", true}});
  });
  server_->Post("/__control/fault", [this](const httplib::Request &req, httplib::Response &res) {
    auto body = json_object_body(req);
    auto fault = body ? fault_from_json(*body) : std::nullopt;
    if (!fault) {
      reply_error(res, 400, "BAD_FAULT", "需要 JSON 对象，至少含 path");
      return;
    }
    set_fault(*fault);
    reply(res, 200, {{"ok", true}});
  });
  server_->Post("/__control/reset", [this](const httplib::Request &, httplib::Response &res) {
    reset();
    reply(res, 200, {{"ok", true}});
  });
  server_->Post("/__control/revoke", [this](const httplib::Request &, httplib::Response &res) {
    revoke_tokens();
    reply(res, 200, {{"ok", true}});
  });
  server_->Get("/__control/requests", [this](const httplib::Request &, httplib::Response &res) {
    Json list = Json::array();
    for (const auto &r : requests()) {
      Json headers = Json::object();
      // A header sent more than once keeps only the last value seen here, as the JSON object has
      // one place for each name.
      for (const auto &[k, v] : r.headers) headers[k] = v;
      list.push_back({{"method", r.method}, {"target", r.target}, {"headers", headers}, {"body", r.body}});
    }
    reply(res, 200, {{"requests", list}});
  });
}

} // namespace vestria::sample
