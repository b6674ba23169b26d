// The update server: the manifest and a stand-in installer (a shell script that records its arguments).
//   GET /downloads/ent/latest.json?version=0.9.0&digest=good|wrong|none&slow_ms=N
//   GET /downloads/ent/pexo-ent-update-setup.exe?slow_ms=N   (N ms between 4 KiB pieces of a padded body)
// The installer writes its arguments to the file named by SAMPLE_INSTALLER_MARKER (inherited from the program).
#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <chrono>
#include <string>
#include <thread>

#include "tests/sample_platform/sample_platform.h"

namespace vestria::sample {
namespace {

// Acts as a download server for updates: a manifest describes the installer, and a second route
// delivers it at full speed or in slow pieces. Both routes call installer_script, which returns
// the same bytes each time, so the manifest's size and digest fit the download without shared
// state. Query parameters choose the version, the kind of digest and the pace, and the manifest
// hands the pace on to the download through the url it gives.
std::string installer_script() {
  std::string s =
      "#!/bin/sh\n"
      "# Stand-in installer of the sample update server.\n"
      "[ -n \"$SAMPLE_INSTALLER_MARKER\" ] && printf '%s\\n' \"$@\" > \"$SAMPLE_INSTALLER_MARKER\"\n"
      "exit 0\n";
  // Padding in a comment, so a slow transfer takes several pieces.
  s += "#" + std::string(64 * 1024, 'x') + "\n";
  return s;
}

std::string sha256_hex(const std::string &bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_sha256(), nullptr);
  static const char *hex = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < len; ++i) {
    // High half first, so the byte 0xA7 becomes "a7". SHA-256 yields 32 bytes and thus 64
    // lowercase digits.
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

} // namespace

void register_update_routes(SamplePlatform &p) {
  p.route(
      "GET", "/downloads/ent/latest.json",
      [](const httplib::Request &req, httplib::Response &res) {
        const std::string version = req.has_param("version") ? req.get_param_value("version") : "0.8.1";
        const std::string digest = req.has_param("digest") ? req.get_param_value("digest") : "good";
        // Built from the request's Host header, so the url leads back to the address and port the
        // client used.
        std::string url = "http://" + req.get_header_value("Host") + "/downloads/ent/pexo-ent-update-setup.exe";
        if (req.has_param("slow_ms")) url += "?slow_ms=" + req.get_param_value("slow_ms");
        const std::string script = installer_script();
        Json manifest{{"version", version}, {"notes", "修复与优化"}, {"url", url}, {"size", script.size()}};
        // Any value other than "good" or "wrong", such as "none", leaves sha256 out of the
        // manifest altogether.
        if (digest == "good") manifest["sha256"] = sha256_hex(script);
        // Has the 64 digits of a real digest, so it passes a check of the form and fails only when
        // compared with the download.
        if (digest == "wrong") manifest["sha256"] = std::string(64, '0');
        SamplePlatform::reply(res, 200, manifest);
      },
      SamplePlatform::Access::Public);

  p.route(
      "GET", "/downloads/ent/pexo-ent-update-setup\\.exe",
      [](const httplib::Request &req, httplib::Response &res) {
        const int slow_ms = req.has_param("slow_ms") ? std::stoi(req.get_param_value("slow_ms")) : 0;
        // The slow provider runs after the handler returns, so it holds a share of the script.
        auto script = std::make_shared<std::string>(installer_script());
        if (slow_ms <= 0) {
          res.set_content(*script, "application/octet-stream");
          return;
        }
        res.set_content_provider(
            script->size(), "application/octet-stream",
            [script, slow_ms](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
              // Sleeps before each piece, the first included. The padded script needs 17 pieces of
              // up to 4096 bytes, so slow_ms=100 takes at least 1.7 seconds.
              std::this_thread::sleep_for(std::chrono::milliseconds(slow_ms));
              // length is what remains of the body, so the last piece is shorter and never reads
              // past the end.
              const std::size_t n = std::min<std::size_t>(length, 4096);
              return sink.write(script->data() + offset, n);
            });
      },
      SamplePlatform::Access::Public);
}

} // namespace vestria::sample
