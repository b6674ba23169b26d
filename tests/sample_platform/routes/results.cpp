// Result actions of a task run (save to the knowledge base, to-do, workflow start and approve), the workflow
// run status, and the run artifacts' files.
#include "tests/sample_platform/routes/results.h"

#include <algorithm>
#include <memory>

#include "tests/sample_platform/sample_platform.h"

namespace vestria::sample {
namespace {

// Answers the follow-up actions of a task run and delivers artifact bytes, both whole and through
// several deliberately odd transfers. The action routes keep no state: each id in an answer is
// built from the run id in the path, so any run id is accepted. Both artifact routes end in
// serve_artifact, which first handles the names with special transfer behaviour and then asks
// sample_artifact_bytes for the rest. Tests can call that same lookup to compare what they
// received.
std::string large_bytes() {
  std::string s(kLargeArtifactBytes, '\0');
  // Within a 4096-byte block the values repeat every 256 bytes, and i / 4096 shifts each following
  // block by one. Byte 1 is 131, byte 4096 is 1 where byte 0 is 0, so swapped or repeated
  // neighbouring blocks show up in a comparison.
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>((i * 131u + i / 4096u) & 0xFF);
  return s;
}

void serve_artifact(const httplib::Request &req, httplib::Response &res, const std::string &name) {
  if (name == "moved.md") {
    res.status = 302;
    res.set_header("Location", req.has_param("to") ? req.get_param_value("to") : "/");
    return;
  }
  if (name == "broken.bin") {
    // The full 1 MiB is announced as the length. The first call writes 524288 bytes; the next call
    // comes with that offset, and returning false ends the transfer short of the announced length.
    res.set_content_provider(kBrokenArtifactBytes, "application/octet-stream",
                             [](std::size_t offset, std::size_t, httplib::DataSink &sink) {
                               if (offset > 0) return false;  // half of it, then the connection drops
                               const std::string half(kBrokenArtifactBytes / 2, 'x');
                               sink.write(half.data(), half.size());
                               return true;
                             });
    return;
  }
  if (name == "announced.bin") {
    const std::size_t length = req.has_param("length") ? std::stoull(req.get_param_value("length")) : 0;
    res.set_content_provider(length, "application/octet-stream",
                             [length](std::size_t offset, std::size_t, httplib::DataSink &sink) {
                               if (offset > 0) return false;
                               // With length=1000000 the first call sends 65536 bytes and the
                               // second, at offset 65536, aborts. A length of 1000 is sent
                               // completely, since the piece is capped at the announced length.
                               const std::string piece(std::min<std::size_t>(length, 64 * 1024), 'x');
                               sink.write(piece.data(), piece.size());
                               return true;
                             });
    return;
  }
  if (name == "unannounced.bin") {
    // The provider runs after this handler has returned, so the lambda has to share ownership of
    // the bytes; a reference to a local would dangle.
    auto bytes = std::make_shared<std::string>(large_bytes());
    res.set_chunked_content_provider("application/octet-stream",
                                     [bytes](std::size_t offset, httplib::DataSink &sink) {
                                       // With no announced length, done() is what tells the client
                                       // that the body is complete. The 12 MiB go out in 48 pieces
                                       // of 256 KiB when each write takes its full piece, and the
                                       // call after that ends the body.
                                       if (offset >= bytes->size()) {
                                         sink.done();
                                         return true;
                                       }
                                       const std::size_t n = std::min<std::size_t>(bytes->size() - offset, 256 * 1024);
                                       return sink.write(bytes->data() + offset, n);
                                     });
    return;
  }
  const auto bytes = sample_artifact_bytes(name);
  // The optional is tested, not the string: "empty.txt" holds an empty string and is answered with
  // 200 and 0 bytes, while an unknown name gives 404.
  if (!bytes) {
    SamplePlatform::reply_error(res, 404, "NOT_FOUND", "没有这个产物");
    return;
  }
  // The suffix alone picks the type, so "report.json" is also sent as plain text.
  const bool text = name.ends_with(".md") || name.ends_with(".json") || name.ends_with(".txt");
  res.set_content(*bytes, text ? "text/plain; charset=utf-8" : "application/octet-stream");
}

} // namespace

// Knows only the artifacts that are delivered whole; the names with special transfers, such as
// "moved.md", give nullopt here. The bytes are built anew on each call, with the same content each
// time.
std::optional<std::string> sample_artifact_bytes(std::string_view name) {
  if (name == "report.md") return std::string("# 周报\n\n- 【1】销售线索 12 条\n- 回款 ¥18968\n");
  if (name == "report.json") return std::string(R"({"title":"周报","lines":["销售线索 12 条","回款 ¥18968"]})");
  if (name == "chart.bin") {
    std::string s(512, '\0');
    // 512 bytes run through 0 to 255 twice.
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>(i & 0xFF);
    return s;
  }
  if (name == "empty.txt") return std::string();
  if (name == "large.bin") return large_bytes();
  return std::nullopt;
}

void register_results_routes(SamplePlatform &p) {
  p.route("POST", R"(/api/ent/task-runs/([^/]+)/save-kb)", [](const httplib::Request &req, httplib::Response &res) {
    SamplePlatform::reply(res, 200, {{"ok", true}, {"doc_id", "kb-" + req.matches[1].str()}});
  });
  p.route("POST", R"(/api/ent/task-runs/([^/]+)/todo)", [](const httplib::Request &req, httplib::Response &res) {
    SamplePlatform::reply(res, 200, {{"ok", true}, {"todo_id", "todo-" + req.matches[1].str()}});
  });
  p.route("POST", R"(/api/ent/task-runs/([^/]+)/start-workflow)",
          [](const httplib::Request &req, httplib::Response &res) {
            const std::string run = req.matches[1].str();
            // Run "r1" gives the workflow run "wfr-r1" with the tasks "wft-r1-1", waiting for
            // approval, and "wft-r1-2", still to do.
            const std::string flow = "wfr-" + run;
            SamplePlatform::reply(
                res, 200,
                {{"ok", true},
                 {"workflow_run_id", flow},
                 {"workflow_run",
                  {{"id", flow},
                   {"status", "running"},
                   {"tasks", Json::array({{{"task_id", "wft-" + run + "-1"}, {"name", "部门经理审批"}, {"status", "waiting_approval"}},
                                          {{"task_id", "wft-" + run + "-2"}, {"name", "归档"}, {"status", "todo"}}})}}}});
          });
  p.route("POST", R"(/api/ent/task-runs/([^/]+)/workflow-approve)",
          [](const httplib::Request &req, httplib::Response &res) {
            const auto body = SamplePlatform::json_object_body(req);
            // Without a body the iterator is only a placeholder; the !body test in the next
            // condition comes first, so it is never compared or dereferenced.
            const auto task = body ? body->find("task_id") : nlohmann::json::const_iterator{};
            if (!body || task == body->end() || !task->is_string() || task->get<std::string>().empty()) {
              SamplePlatform::reply_error(res, 400, "BAD_REQUEST", "缺少 task_id");
              return;
            }
            // Builds the id the same way as start-workflow, so a client that started the flow
            // finds the same workflow run id here. The task id is required but not matched against
            // a known task.
            SamplePlatform::reply(res, 200, {{"ok", true}, {"workflow_run_id", "wfr-" + req.matches[1].str()}});
          });
  p.route("GET", R"(/api/ent/task-runs/([^/]+)/artifacts/([^/]+))",
          [](const httplib::Request &req, httplib::Response &res) { serve_artifact(req, res, req.matches[2].str()); });
  p.route(
      "GET", R"(/public/artifacts/([^/]+))",
      [](const httplib::Request &req, httplib::Response &res) { serve_artifact(req, res, req.matches[1].str()); },
      SamplePlatform::Access::Public);
}

} // namespace vestria::sample
