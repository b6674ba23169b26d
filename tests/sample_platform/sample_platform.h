// The local sample platform: a loopback HTTP server that speaks the platform's /api/ent/ interface with sample
// data for one demo tenant, and that can be told to misbehave (status, body, delay, gzip, size) per route.
//
// Adding routes for another area:
//   1. Create tests/sample_platform/routes/<area>.cpp (file name = area name, letters, digits and '_').
//   2. In it define, in namespace vestria::sample:
//          void register_<area>_routes(SamplePlatform &p) {
//            p.route("GET", "/api/ent/things", [](const httplib::Request &req, httplib::Response &res) {
//              SamplePlatform::reply(res, 200, {{"things", Json::array()}});
//            });
//          }
//      Patterns are std::regex full matches on the path (query excluded; read req.get_param_value).
//      Routes are tenant-only by default (a valid "Bearer" token or 401); pass Access::Public otherwise.
//   3. Re-run cmake (the folder is globbed; the build re-globs on its own): the generated route table calls
//      every register_<area>_routes. Nothing else needs editing.
//
// Faults (C++: set_fault; HTTP: POST /__control/fault with a JSON object of the same members):
//   {"method": "GET", "path": "/api/ent/agents", "status": 502, "body": "<html>…</html>",
//    "content_type": "text/html", "delay_ms": 0, "gzip": false, "size": null, "drop_after": null, "times": 0}
//   status 0 keeps the route's own answer (only delay, gzip and drop_after apply); "size" makes the body a JSON
//   string of exactly that many bytes (with "gzip": a small answer that inflates to that size, a gzip bomb);
//   "drop_after" announces the whole body but closes the connection after that many bytes of it;
//   "long_texts" true keeps the route's own answer but makes every text that holds a non-ASCII character
//   long, two-line and odd (tab, BEL, U+2028, a long unbroken word), for layout checks; "odd_texts" true
//   replaces those texts in turn by one of odd_texts() (an unbroken text wider than any window, 5,000 "A", a
//   name with a tab and U+2028);
//   "reshape" keeps the route's own answer but changes its JSON throughout: "numbers_as_strings" (every number
//   becomes its text), "integers_as_floats" (every integer is sent with a fraction, 3 as 3.0),
//   "unreadable_members" (every member of every list becomes unreadable: each field of an object member of
//   another type, a text {} and anything else "12abc"; a member that is no object {}), "wrong_types" (every text becomes 7, every number "x", every truth value "true"; lists
//   and objects keep their places), "lists_as_objects" (every list becomes {}), "bidi_texts" (every text, ids
//   included, as bidi_text() gives it: a right-to-left override U+202E before it, a BEL, U+2066, U+0001 and
//   U+202C after it, and a text with a non-ASCII character said twice around a second U+202E, for cleaning
//   and layout checks alike; a request whose path, query or JSON body holds such a text is answered as if it
//   held the plain one, so that ids sent back as read still name what they named);
//   "times" 0 = until reset. POST /__control/reset clears faults, big lists and the request
//   log; GET /__control/requests lists what was received.
// Big lists (C++: set_list_rows; HTTP: POST /__control/rows {"rows": 10000}): until reset, every list of objects
// in a route's JSON answer (top level or one object down) holds that many rows, its sample rows repeated, each
// repeat's "id" texts made unique; 0 turns it off.
#pragma once

#include <httplib.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vestria::sample {

using Json = nlohmann::ordered_json;

struct Fault {
  std::string method;  // empty: any method
  std::string path;    // exact path, query excluded; "*" for every route but the control ones
  int status = 0;      // 0: the route answers itself
  std::optional<std::string> body;
  std::string content_type = "application/json; charset=utf-8";
  int delay_ms = 0;
  bool gzip = false;
  std::optional<std::size_t> size;
  std::optional<std::size_t> drop_after;
  bool long_texts = false;
  bool odd_texts = false;
  std::string reshape;  // empty: none
  // The request waits for release_held() (or reset(); at most a minute) before it is answered.
  bool held = false;
  int times = 0;  // 0: until reset
};
// Reads a fault from its control-API form; nullopt when "path" is missing or a member has the wrong type.
std::optional<Fault> fault_from_json(const nlohmann::json &j);

struct RecordedRequest {
  std::string method;
  std::string path;
  std::string target;  // path with query
  httplib::Headers headers;
  std::string body;
  int remote_port = -1;
  bool has_header(const std::string &name) const { return headers.find(name) != headers.end(); }
  std::string header(const std::string &name) const;
};

// The demo tenant; its login data are the program's built-in demo settings.
struct DemoTenant {
  std::string tenant_id = "t-lanxu-demo";
  std::string tenant_name = "岚序示范科技有限公司";
  std::string plan = "enterprise";
  std::string access_code;
  std::string email;
  std::string password;
};

struct TlsFiles {
  std::string cert_pem_path;
  std::string key_pem_path;
};

class SamplePlatform {
 public:
  using Handler = std::function<void(const httplib::Request &, httplib::Response &)>;
  enum class Access { Tenant, Public };

  // Plain HTTP, or TLS with the given certificate and key.
  explicit SamplePlatform(std::optional<TlsFiles> tls = std::nullopt);
  ~SamplePlatform();
  SamplePlatform(const SamplePlatform &) = delete;
  SamplePlatform &operator=(const SamplePlatform &) = delete;

  // Binds (port 0: a free port) and serves on a background thread. Returns the port, or -1.
  int start(int port = 0, const std::string &host = "127.0.0.1");
  void stop();
  int port() const { return port_; }
  // "http://127.0.0.1:PORT" (https with TLS).
  std::string base_url() const;

  // Route registration; only before start().
  void route(const std::string &method, const std::string &pattern, Handler handler, Access access = Access::Tenant);

  void set_fault(const Fault &fault);
  void set_list_rows(std::size_t rows);
  void hold_answers(bool hold);
  // Answers the requests that a `held` fault keeps waiting.
  void release_held();
  // Clears the faults, the big lists and the request log (issued tokens stay valid).
  void reset();
  std::vector<RecordedRequest> requests() const;
  void clear_requests();

  const DemoTenant &tenant() const { return tenant_; }
  // Tokens of the demo tenant: issued by the login routes, checked on every tenant route.
  std::string issue_token(const std::string &role, const std::string &email);
  void revoke_tokens();
  bool token_valid(const std::string &token) const;
  // Role and e-mail of a valid token (empty texts otherwise).
  std::pair<std::string, std::string> token_owner(const std::string &token) const;
  // The token of a request's "Authorization: Bearer …" header (empty when absent).
  static std::string bearer_of(const httplib::Request &req);

  // Answer helpers for route files.
  static void reply(httplib::Response &res, int status, const Json &body);
  static void reply_error(httplib::Response &res, int status, const std::string &error, const std::string &hint = {});
  // The request body as a JSON object; nullopt when it is not one.
  static std::optional<nlohmann::json> json_object_body(const httplib::Request &req);

 private:
  void handle(const httplib::Request &req, httplib::Response &res, const Handler *handler, Access access,
              const std::regex &pattern);
  std::optional<Fault> take_fault(const std::string &method, const std::string &path);
  void register_control_routes();

  std::unique_ptr<httplib::Server> server_;
  bool tls_ = false;
  std::thread thread_;
  int port_ = -1;
  std::string host_ = "127.0.0.1";
  DemoTenant tenant_;

  mutable std::mutex mutex_;
  std::vector<Fault> faults_;
  std::vector<int> fault_uses_;
  std::size_t list_rows_ = 0;
  // Answers grown to list_rows_, by the answer they grew from: a big list is made once, as a platform would
  // read it from its store, so that the time the client waits is not the stand-in's own work.
  std::map<std::string, std::string> grown_;
  bool holding_ = false;
  std::uint64_t held_releases_ = 0;
  std::condition_variable released_;
  std::vector<RecordedRequest> log_;
  std::map<std::string, std::pair<std::string, std::string>> tokens_;
  std::vector<std::unique_ptr<Handler>> handlers_;
};

// The route table generated from routes/*.cpp.
void register_all_routes(SamplePlatform &platform);

// `text` as the long-text fault shows it: unchanged when it is plain ASCII (ids, status words, numbers).
std::string long_text(const std::string &text);
// The texts the "odd_texts" fault puts in place of the answer's non-ASCII texts, in turn.
const std::vector<std::string> &odd_texts();
// `text` as the "bidi_texts" reshape gives it.
std::string bidi_text(const std::string &text);

// gzip of `data` (for the gzip fault and route files that want it).
std::string gzip_bytes(std::string_view data);

} // namespace vestria::sample
