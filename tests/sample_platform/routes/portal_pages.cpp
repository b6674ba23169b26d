// Web pages for the portal program: one small page for every portal path of the navigation catalogue, so the
// portal has something to show offline. A page names itself and its path, takes the portal's theme through
// the classes the portal restyles, reads the tenant through /api/ent/ with the session the portal handed over
// and reports what it shows (POST /api/ent/portal/shown, kept in the request log).
#include "ent-app/main/app/catalog.h"
#include "tests/sample_platform/sample_platform.h"

namespace vestria::sample {
namespace {

std::string html_escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// The title of the first catalogue entry that opens `path`.
std::optional<std::string_view> catalogue_title(std::string_view path) {
  for (const NavEntry &e : kNavEntries)
    if (e.portal_path == path) return e.title;
  return std::nullopt;
}

constexpr const char *kPageScript = R"JS(
(function () {
  var out = document.getElementById('tenant');
  function shown(tenant) {
    fetch('/api/ent/portal/shown', { method: 'POST', headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ title: document.getElementById('page-title').textContent,
        path: document.getElementById('page-path').textContent, tenant: tenant,
        theme: document.documentElement.getAttribute('data-theme') || '' }) });
  }
  fetch('/api/ent/auth/me').then(function (r) {
    if (!r.ok) throw new Error('HTTP ' + r.status);
    return r.json();
  }).then(function (me) {
    out.textContent = '租户：' + me.tenant_name;
    shown(me.tenant_name);
  }).catch(function (e) {
    out.textContent = '未登录（' + e.message + '）';
    shown('');
  });
})();
)JS";

std::string page(std::string_view title, std::string_view path) {
  return "<!doctype html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>" + html_escaped(title) +
         " · 样例平台</title>\n"
         "<style>body { font-family: sans-serif; margin: 32px; } .stat-card { padding: 16px; border: 1px solid; "
         "border-radius: 8px; }</style></head>\n<body>\n<h1 id=\"page-title\" class=\"logo\">" +
         html_escaped(title) + "</h1>\n<p id=\"page-path\" class=\"chip\">" + html_escaped(path) +
         "</p>\n<div class=\"stat-card\"><strong id=\"tenant\">正在读取租户…</strong></div>\n<script>" +
         kPageScript + "</script>\n</body></html>\n";
}

} // namespace

void register_portal_pages_routes(SamplePlatform &p) {
  p.route(
      "GET", R"(/enterprise/.*)",
      [](const httplib::Request &req, httplib::Response &res) {
        const auto title = catalogue_title(req.path);
        if (!title) {
          res.status = 404;
          res.set_content(page("页面不存在", req.path), "text/html; charset=utf-8");
          return;
        }
        res.set_content(page(*title, req.path), "text/html; charset=utf-8");
      },
      SamplePlatform::Access::Public);
  p.route(
      "POST", "/api/ent/portal/shown",
      [](const httplib::Request &, httplib::Response &res) { SamplePlatform::reply(res, 200, {{"ok", true}}); },
      SamplePlatform::Access::Public);
}

} // namespace vestria::sample
