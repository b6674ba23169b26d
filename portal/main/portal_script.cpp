#include "portal/main/portal_script.h"

#include "portal/launch/portal_theme.h"

#include <nlohmann/json.hpp>

namespace vestria::portal {
namespace {

// Rest of the theme-apply function after the two literals `t` and `CSS`.
constexpr const char *kThemeApplyBody = R"JS(
  function apply() {
    try {
      document.documentElement.setAttribute('data-theme', t);
    } catch (e) {}
    try {
      var s = document.getElementById('pexo-theme-style');
      if (!s) {
        s = document.createElement('style');
        s.id = 'pexo-theme-style';
        s.type = 'text/css';
        s.textContent = CSS;
      }
      // appending again moves it to the end, so the theme sheet stays the last one
      if (document.head) document.head.appendChild(s);
    } catch (e) {}
  }
  apply();
  try {
    localStorage.setItem('pexo_theme', t);
  } catch (e) {}
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', apply);
  window.addEventListener('load', apply);
})();
)JS";

constexpr const char *kNormaliser = R"JS(/* Light themes: many pages paint dark colours inline; repaint too-dark surfaces and too-weak text
   with the theme's own colours. Elements inside [data-pexo-skip] are left alone. */
(function(){
  var LIMIT = 4000, THROTTLE = 250, ANCESTORS = 12;
  var last = 0, pending = false;
  var SKIP = { img: 1, svg: 1, canvas: 1, video: 1, picture: 1, iframe: 1 };

  function parse(text) {
    var m = /rgba?\(([^)]*)\)/i.exec(String(text || ''));
    if (!m) return null;
    var p = m[1].split(',');
    if (p.length < 3) return null;
    var r = parseFloat(p[0]);
    if (isNaN(r)) return null;
    return { r: r, g: parseFloat(p[1]), b: parseFloat(p[2]), a: p.length > 3 ? parseFloat(p[3]) : 1 };
  }
  function channel(c) {
    c = c / 255;
    return c <= 0.03928 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4);
  }
  function lum(c) {
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
  }
  function contrast(a, b) {
    var x = lum(a), y = lum(b);
    return (Math.max(x, y) + 0.05) / (Math.min(x, y) + 0.05);
  }
  function background(el) {
    var n = el;
    for (var i = 0; n && n.nodeType === 1 && i < ANCESTORS; i++, n = n.parentElement) {
      var cs = getComputedStyle(n);
      var c = parse(cs.backgroundColor);
      if (cs.backgroundImage && cs.backgroundImage !== 'none' && c && c.a > 0.6) return c;
      if (c && c.a >= 0.85) return c;
    }
    var b = document.body ? parse(getComputedStyle(document.body).backgroundColor) : null;
    if (b && b.a > 0.5) return b;
    return { r: 255, g: 255, b: 255, a: 1 };
  }
  function ownText(el) {
    for (var c = el.firstChild; c; c = c.nextSibling)
      if (c.nodeType === 3 && /\S/.test(c.nodeValue)) return true;
    return false;
  }
  function fix(el) {
    if (!el || el.nodeType !== 1) return;
    var tag = String(el.localName || '').toLowerCase();
    if (SKIP[tag]) return;
    if (tag === 'input' && String(el.type || '').toLowerCase() !== 'button') return;
    if (el.closest && el.closest('[data-pexo-skip]')) return;
    var cs = getComputedStyle(el);
    if (cs.display === 'none' || cs.visibility === 'hidden' || parseFloat(cs.opacity) < 0.15) return;

    var bg = background(el);
    var own = parse(cs.backgroundColor);
    if (own && own.a > 0.3) {
      var box = el.getBoundingClientRect();
      var vw = window.innerWidth || 1440, vh = window.innerHeight || 900;
      var share = (box.width * box.height) / Math.max(1, vw * vh);
      if (!(share > 0.7 && own.a < 0.8)) {
        var ol = lum(own), surface = null;
        if (ol < 0.10) surface = 'var(--panel)';
        else if (ol < 0.16 && el.children.length > 2) surface = 'var(--panel-2)';
        if (surface) {
          el.style.setProperty('background-color', surface, 'important');
          // judge the text against the surface just painted, not the dark one it replaced
          var now = parse(getComputedStyle(el).backgroundColor);
          if (now && now.a >= 0.85) bg = now;
        }
      }
    }

    var border = parse(cs.borderTopColor);
    if (border && border.a > 0.5 && lum(border) < 0.16)
      el.style.setProperty('border-color', 'var(--line)', 'important');

    if (!ownText(el)) return;
    var fg = parse(cs.color);
    if (!fg || fg.a < 0.3) return;
    var size = parseFloat(cs.fontSize);
    if (isNaN(size)) size = 14;
    var need = size >= 18.66 ? 3.0 : 4.5;
    if (contrast(fg, bg) >= need) return;
    var ink;
    if (lum(bg) < 0.5) ink = 'var(--accent-ink)';
    else if (tag === 'small' || tag === 'figcaption' || size <= 12.5) ink = 'var(--muted)';
    else ink = 'var(--text)';
    el.style.setProperty('color', ink, 'important');
    el.style.setProperty('-webkit-text-fill-color', ink, 'important');
  }
  function pass() {
    var root = document.documentElement;
    if (!root) return;
    try {
      var scheme = String(getComputedStyle(root).colorScheme || '');
      if (scheme.indexOf('light') !== -1) root.setAttribute('data-theme-scheme', 'light');
      else root.removeAttribute('data-theme-scheme');
    } catch (e) {}
    if (root.getAttribute('data-theme-scheme') !== 'light') return;
    var t = Date.now();
    if (t - last < THROTTLE) return;
    last = t;
    try {
      var all = (document.body || root).querySelectorAll('*');
      var n = Math.min(all.length, LIMIT);
      for (var i = 0; i < n; i++) fix(all[i]);
    } catch (e) {}
  }
  function boot() {
    pass();
    setTimeout(pass, 400);
    setTimeout(pass, 1200);
    setTimeout(pass, 2600);
    try {
      if (window.MutationObserver && document.body) {
        new MutationObserver(function() {
          if (pending) return;
          pending = true;
          setTimeout(function() { pending = false; pass(); }, 350);
        }).observe(document.body, { childList: true, subtree: true });
      }
    } catch (e) {}
    document.addEventListener('click', function() { setTimeout(pass, 300); }, true);
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', boot);
  else boot();
  window.addEventListener('load', pass);
})();
)JS";

// Shared head of both session parts: ends the function unless this document is of the platform origin.
constexpr const char *kOriginGuard = R"JS(
  var origin = '';
  try { origin = new URL(ORIGIN).origin; } catch (e) { return; }
  if (!origin || origin === 'null' || location.origin !== origin) return;
  var secure = location.protocol === 'https:' ? '; Secure' : '';
)JS";

// The login's keys of local storage live in this document's memory only (every document of the origin gets
// them again from this script): local storage is written to the profile on disk, where a removed record stays
// until a compaction, so a token stored there would outlive the logout. The page sees one local storage.
constexpr const char *kMemoryKeys = R"JS(  try {
    var real = window.localStorage, mem = Object.create(null);
    var own = Object.prototype.hasOwnProperty;
    var ours = function(k) { return typeof k === 'string' && own.call(MEMORY_KEYS, k); };
    Object.keys(MEMORY_KEYS).forEach(function(k) {
      try { if (real.getItem(k) !== null) real.removeItem(k); } catch (e) {}
    });
    var names = function() {
      var out = [];
      for (var i = 0; i < real.length; i++) out.push(real.key(i));
      for (var k in mem) if (out.indexOf(k) === -1) out.push(k);
      return out;
    };
    var api = {
      getItem: function(k) { k = String(k); return ours(k) ? (k in mem ? mem[k] : null) : real.getItem(k); },
      setItem: function(k, v) { k = String(k); if (ours(k)) mem[k] = String(v); else real.setItem(k, v); },
      removeItem: function(k) { k = String(k); if (ours(k)) delete mem[k]; else real.removeItem(k); },
      clear: function() { mem = Object.create(null); real.clear(); },
      key: function(i) { var all = names(); i = Math.floor(Number(i)) || 0; return i >= 0 && i < all.length ? all[i] : null; }
    };
    var store = new Proxy(real, {
      get: function(t, p) {
        if (p === 'length') return names().length;
        if (typeof p === 'string' && own.call(api, p)) return api[p];
        if (ours(p)) return p in mem ? mem[p] : undefined;
        var v = Reflect.get(t, p, t);
        return typeof v === 'function' ? v.bind(t) : v;
      },
      set: function(t, p, v) {
        if (ours(p)) { mem[p] = String(v); return true; }
        return Reflect.set(t, p, v, t);
      },
      has: function(t, p) { return ours(p) ? p in mem : Reflect.has(t, p); },
      deleteProperty: function(t, p) {
        if (ours(p)) { delete mem[p]; return true; }
        return Reflect.deleteProperty(t, p);
      },
      ownKeys: function(t) {
        var keys = Reflect.ownKeys(t);
        for (var k in mem) if (keys.indexOf(k) === -1) keys.push(k);
        return keys;
      },
      getOwnPropertyDescriptor: function(t, p) {
        if (ours(p)) return p in mem ? { value: mem[p], writable: true, enumerable: true, configurable: true } : undefined;
        return Reflect.getOwnPropertyDescriptor(t, p);
      }
    });
    Object.defineProperty(window, 'localStorage', { configurable: true, enumerable: true, get: function() { return store; } });
  } catch (e) {}
)JS";

constexpr const char *kSessionBody = R"JS(  try {
    var sess = { token: TOKEN, tenant: TENANT, member: MEMBER, role: ROLE, permissions: [] };
    try { localStorage.setItem('ent_session_v1', JSON.stringify(sess)); } catch (e) {}
    try { localStorage.setItem('vt_token', TOKEN); } catch (e) {}
    try { localStorage.setItem('pexo_session', '1'); } catch (e) {}
    // A cookie for this run only: a lasting one is written to the profile's cookie file.
    try {
      document.cookie = 'vt_token=' + encodeURIComponent(TOKEN) + '; path=/; SameSite=Lax' + secure;
    } catch (e) {}
    var back = localStorage.getItem('ent_session_v1');
    try {
      if (!window.__pexoFetchPatch && typeof window.fetch === 'function') {
        window.__pexoFetchPatch = true;
        var prev = window.fetch;
        window.fetch = function(input, init) {
          try {
            var u = typeof input === 'string' ? input : (input && (input.url || input.href)) || '';
            if (typeof u === 'string' && u.indexOf('/api/ent/') !== -1 &&
                new URL(u, document.baseURI).origin === location.origin) {
              var tok = '';
              try { tok = localStorage.getItem('vt_ent_tok') || localStorage.getItem('vt_token') || ''; }
              catch (e) { tok = ''; }
              if (tok) {
                // keep every header the page set (the request's own included); add only a missing authorization
                var given = init && init.headers ? init.headers
                          : (typeof Request !== 'undefined' && input instanceof Request ? input.headers : undefined);
                var h = new Headers(given);
                if (!h.has('Authorization')) {
                  h.set('Authorization', 'Bearer ' + tok);
                  init = Object.assign({}, init || {}, { headers: h });
                }
              }
            }
          } catch (e) {}
          return prev.call(this, input, init);
        };
      }
    } catch (e) {}
    console.log('[pexo-portal] injected token len=' + TOKEN.length + ' sess=' + (back ? 'ok' : 'miss'));
  } catch (e) {
    try { console.error('[pexo-portal] inject failed', e); } catch (e2) {}
  }
})();
)JS";

constexpr const char *kNoSessionBody = R"JS(  try {
    if (localStorage.getItem('pexo_session') !== '1') return;
    localStorage.removeItem('ent_session_v1');
    localStorage.removeItem('vt_token');
    localStorage.removeItem('pexo_session');
    document.cookie = 'vt_token=; path=/; max-age=0; SameSite=Lax' + secure;
  } catch (e) {}
})();
)JS";

} // namespace

std::string js_string_literal(std::string_view text) {
  const std::string dumped =
      nlohmann::json(std::string(text)).dump(-1, ' ', /*ensure_ascii=*/true, nlohmann::json::error_handler_t::replace);
  std::string out;
  out.reserve(dumped.size());
  for (const char c : dumped) {
    if (c == '<')
      out += "\\u003c";
    else
      out += c;
  }
  return out;
}

const std::string &contrast_normaliser_script() {
  static const std::string s = kNormaliser;
  return s;
}

std::string theme_script(std::string_view theme_id) {
  std::string s = "(function(){\n  var t = ";
  s += js_string_literal(theme_id);
  s += ";\n  var CSS = ";
  s += js_string_literal(theme_style_sheet());
  s += ";";
  s += kThemeApplyBody;
  s += "\n";
  s += contrast_normaliser_script();
  return s;
}

std::string session_script(const PortalSession &session, std::string_view origin_address) {
  std::string s = "(function(){\n  var ORIGIN = " + js_string_literal(origin_address) + ";";
  s += kOriginGuard;
  s += "  var TOKEN = " + js_string_literal(session.token) + ";\n";
  s += "  var TENANT = " + js_string_literal(session.tenant) + ";\n";
  s += "  var MEMBER = " + js_string_literal(session.email) + ";\n";
  s += "  var ROLE = " + js_string_literal(session.role) + ";\n";
  s += "  var MEMORY_KEYS = { ent_session_v1: 1, vt_token: 1 };\n";
  s += kMemoryKeys;
  s += kSessionBody;
  s += "// tenant_name=" + js_string_literal(session.tenant_name);
  return s;
}

std::string no_session_script(std::string_view origin_address) {
  std::string s = "(function(){\n  var ORIGIN = " + js_string_literal(origin_address) + ";";
  s += kOriginGuard;
  s += kNoSessionBody;
  s += "/* pexo-portal: no session */";
  return s;
}

std::string compose_init_script(std::string_view theme_id, const std::optional<PortalSession> &session,
                                std::string_view origin_address) {
  std::string s = theme_script(theme_id);
  s += "\n";
  s += session ? session_script(*session, origin_address) : no_session_script(origin_address);
  return s;
}

} // namespace vestria::portal
