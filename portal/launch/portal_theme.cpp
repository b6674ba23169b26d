#include "portal/launch/portal_theme.h"

#include <cstddef>

namespace vestria::portal {
namespace {

constexpr std::array<PortalTheme, 11> kThemes{{
    {"flight-white", "星舰白", true},
    {"aurora-cyan", "极光青", true},
    {"mist-blue", "晨雾蓝", true},
    {"jade-green", "翡翠绿", true},
    {"titanium", "钛银灰", true},
    {"graphite", "石墨黑", false},
    {"quantum-purple", "量子紫", false},
    {"deep-sea", "深海蓝", false},
    {"carbon-black", "碳纤黑", false},
    {"lava-orange", "熔岩橙", false},
    {"obsidian-gold", "经典暗金", false},
}};

constexpr std::array<const char *, 24> kProps{
    "--bg",     "--bg-soft",   "--panel",      "--panel-2", "--panel-3", "--line",  "--line-soft", "--text",
    "--muted",  "--faint",     "--gold",       "--gold-soft", "--accent", "--accent-soft", "--accent-ink", "--teal",
    "--blue",   "--green",     "--red",        "--amber",   "--btn-grad", "--shadow", "--glow1",   "--glow2",
};

// One row per theme, in table order; values in the order of kProps.
constexpr std::array<std::array<const char *, 24>, 11> kValues{{
    {"#f5f7fb", "#eef2f8", "#ffffff", "#f2f5fa", "#e6ecf5", "#d6dfec", "#e6ecf5", "#16202e", "#54657b", "#7b8ba0",
     "#2563eb", "#dbe7ff", "#2563eb", "#e8f0ff", "#ffffff", "#0e8f86", "#2563eb", "#12824a", "#c0392b", "#a2640a",
     "linear-gradient(145deg,#3b7bf5,#1f55cc)", "0 14px 34px rgba(23,44,79,.10)", "rgba(37,99,235,.07)",
     "rgba(14,143,134,.05)"},
    {"#f1faf8", "#e8f5f2", "#ffffff", "#eaf7f4", "#d8efe9", "#c4e2db", "#d8efe9", "#0c2623", "#3f6d67", "#6b948e",
     "#066f68", "#0b9a90", "#066f68", "#d5f4ef", "#ffffff", "#0a8f86", "#1f74b8", "#127a4e", "#bb3c34", "#96620b",
     "linear-gradient(145deg,#0d9a8f,#056b64)", "0 14px 34px rgba(9,58,54,.10)", "rgba(10,143,134,.08)",
     "rgba(31,116,184,.05)"},
    {"#eef4fb", "#e5eef9", "#ffffff", "#eef4fb", "#dbe7f6", "#cadcf0", "#dbe7f6", "#14283d", "#4c6480", "#7590ac",
     "#3b6fd4", "#dbe7fb", "#3b6fd4", "#e4eeff", "#ffffff", "#12818a", "#3b6fd4", "#1a7a4f", "#bf4236", "#9a640c",
     "linear-gradient(145deg,#5a8bea,#2f5fbf)", "0 14px 34px rgba(19,44,74,.11)", "rgba(59,111,212,.08)",
     "rgba(18,129,138,.05)"},
    {"#f3f9f2", "#ebf5e9", "#ffffff", "#f1f8ef", "#dfeeda", "#cbe4c4", "#dfeeda", "#152a13", "#4a6a45", "#789a72",
     "#2e7d32", "#d9efd5", "#2e7d32", "#e3f5df", "#ffffff", "#14776b", "#2b6aa8", "#2e7d32", "#b23a2c", "#946209",
     "linear-gradient(145deg,#43a047,#256b29)", "0 14px 34px rgba(22,55,20,.10)", "rgba(46,125,50,.08)",
     "rgba(20,119,107,.05)"},
    {"#f3f5f8", "#eceff3", "#ffffff", "#f4f6f9", "#e5e9ef", "#d3d9e1", "#e5e9ef", "#1b2229", "#5a6775", "#808e9c",
     "#4a6fa5", "#dde6f2", "#4a6fa5", "#e7eef8", "#ffffff", "#2e7d80", "#4a6fa5", "#2b7a54", "#b04034", "#8f6410",
     "linear-gradient(145deg,#6488bb,#3d5d8c)", "0 14px 34px rgba(26,34,41,.10)", "rgba(74,111,165,.07)",
     "rgba(46,125,128,.04)"},
    {"#121417", "#171a1f", "#191c21", "#21262d", "#2a3038", "#343c46", "#282f37", "#e8ecf2", "#9aa7b6", "#8b98a6",
     "#5b9cf6", "#a9c8f8", "#5b9cf6", "#1d2b45", "#0a1524", "#3fbfb2", "#5b9cf6", "#4ec98a", "#e2706a", "#d9a63f",
     "linear-gradient(145deg,#6aa8fb,#3d7fd6)", "0 18px 48px rgba(0,0,0,.40)", "rgba(91,156,246,.08)",
     "rgba(63,191,178,.05)"},
    {"#141021", "#191329", "#1b1529", "#241c36", "#2e2445", "#3a2c56", "#2e2445", "#efe9fb", "#a99cc4", "#9a8dbb",
     "#a78bfa", "#c9b4fd", "#a78bfa", "#2a1f47", "#ffffff", "#3fc0c9", "#7aa2ff", "#4ecf95", "#e0708a", "#d7a44d",
     "linear-gradient(145deg,#7c4dcf,#5b34a8)", "0 18px 48px rgba(10,4,24,.45)", "rgba(139,92,246,.10)",
     "rgba(63,192,201,.05)"},
    {"#0a1622", "#0e1e2d", "#102131", "#16304a", "#1d3b58", "#22415e", "#1a3450", "#e6f1fb", "#93aec8", "#89a3bd",
     "#38bdf8", "#9ddcfb", "#38bdf8", "#0e2f45", "#04202f", "#3fd0c0", "#38bdf8", "#43cb8d", "#e07070", "#d9a63f",
     "linear-gradient(145deg,#4fc8fb,#1f97cc)", "0 18px 48px rgba(1,10,20,.45)", "rgba(56,189,248,.08)",
     "rgba(63,208,192,.05)"},
    {"#0b0b0d", "#101013", "#141416", "#1d1d20", "#26262a", "#333338", "#26262a", "#ededf0", "#9c9ca6", "#8a8a95",
     "#c0cad6", "#e6ebf1", "#c0cad6", "#24262a", "#14161a", "#58b9b3", "#7fa6cc", "#5cbf8b", "#d97a70", "#c9a24a",
     "linear-gradient(145deg,#d5dde7,#a7b3c2)", "0 18px 48px rgba(0,0,0,.55)", "rgba(192,202,214,.06)",
     "rgba(88,185,179,.04)"},
    {"#17110d", "#1c1611", "#211812", "#2d2118", "#392a1e", "#453226", "#37281d", "#f4ece4", "#b39c89", "#a28d7c",
     "#d08a5f", "#e2b391", "#c2703b", "#33231a", "#ffffff", "#4fa8a0", "#7d9ec0", "#5fae7d", "#cf6f5c", "#c99a4e",
     "linear-gradient(145deg,#a85a2c,#8a4620)", "0 18px 48px rgba(12,6,2,.48)", "rgba(194,112,59,.09)",
     "rgba(79,168,160,.04)"},
    {"#070b12", "#0a111b", "#0e1724", "#121e2e", "#17253a", "#1e2f45", "#162436", "#e9f0f8", "#8ba0ba", "#5d748e",
     "#d9a85c", "#f2cf92", "#d9a85c", "#2a2318", "#1a1206", "#4fd1c5", "#6aa7ff", "#57c98b", "#e06767", "#e0a63a",
     "linear-gradient(145deg,#e0b46c,#c08a3c)", "0 18px 48px rgba(0,0,0,.38)", "rgba(217,168,92,.11)",
     "rgba(79,209,197,.07)"},
}};

struct Rule {
  const char *selectors;     // comma-separated, each gets the common prefix
  const char *declarations;  // ';'-separated
  bool important;
};

// Fallback rules for colours the pages hard-code.
constexpr Rule kFallback[] = {
    {".lead,.brand-text b,.agent-name,.doc-name,.search-item-title,.gate-brand-text,.gate-points b,.info-block h4,"
     ".info-block details summary,.formula-box h4,.role-matrix b,.plain-list b,.poc-step b,.footer-inner b,.source-title",
     "color: var(--text)", true},
    {".hero-stat span,.compliance-bar,.code-block.prompt,.drop-zone,.chip,.chip.tool", "color: var(--muted)", true},
    {".stat-card strong,.markdown strong", "color: var(--gold-soft)", true},
    {".agent-status,.pill.ok,.upload-status", "color: var(--green)", true},
    {".pill.warn", "color: var(--amber)", true},
    {".form-error,.upload-status.err", "color: var(--red)", true},
    {".btn.primary", "background: var(--btn-grad);color: var(--accent-ink);border-color: transparent", true},
    {".btn.primary:hover", "filter: brightness(1.06)", false},
    {".btn.ghost", "color: var(--text);border-color: var(--line)", true},
    {".nav-btn.active", "background: var(--accent-soft);color: var(--gold-soft)", true},
    {".form-input,input[type=\"text\"],input[type=\"email\"],input[type=\"password\"],input[type=\"search\"],textarea,select",
     "background: var(--panel-2);color: var(--text);border-color: var(--line)", true},
    {".drop-zone", "border-color: var(--line);background: var(--panel-2)", true},
    {".code-block,.source-card,.search-item,.msg-ai .bubble", "background: var(--panel-2);border-color: var(--line)", true},
    {".msg-user .bubble", "background: var(--accent-soft);border-color: var(--line);color: var(--text)", true},
    {".table td", "border-color: var(--line-soft)", true},
    {".agent-icon", "background: var(--panel-3)", true},
    {".ai-label,.logo,.gate-right", "color: var(--gold)", true},
    {".vac-card", "background: linear-gradient(180deg, var(--panel-2), var(--panel));border-color: var(--line);color: var(--text)",
     true},
    {".vac-t small,.vac-d", "color: var(--muted)", true},
    {".vac-avatar", "background: var(--btn-grad);color: var(--accent-ink)", true},
    {".vac-btn.primary", "background: var(--btn-grad);color: var(--accent-ink)", true},
    {".vac-status", "background: var(--panel-3)", true},
    {".vac-status.s-ok", "color: var(--green)", true},
    {".vac-status.s-busy", "color: var(--amber)", true},
    {".vac-status.s-idle", "color: var(--muted)", true},
    {"[style*=\"linear-gradient(135deg,#c8a45c\"],[style*=\"linear-gradient(135deg, #c8a45c\"],"
     "[style*=\"linear-gradient(135deg,#e0b168\"],[style*=\"linear-gradient(135deg, #e0b168\"],"
     "[style*=\"linear-gradient(135deg,#e6c878\"],.vt-cta,.cta-gold",
     "background: var(--btn-grad);color: var(--accent-ink);border-color: transparent", true},
    {".ai-label", "background: var(--accent-soft);color: var(--gold);border: 1px solid var(--line)", true},
    {"[style*=\"rgba(224,177,104\"]", "border-color: var(--line)", true},
};

constexpr const char *kEol = "\r\n";

// Splits on `sep` outside double quotes: the inline-style selectors carry commas inside their quoted values.
template <typename F>
void split_outside_quotes(std::string_view s, char sep, F &&each) {
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '"') quoted = !quoted;
    if (s[i] == sep && !quoted) {
      each(s.substr(start, i - start));
      start = i + 1;
    }
  }
  each(s.substr(start));
}

std::string build_sheet() {
  std::string css;
  css += "/* pexo-portal embedded-web theme layer: custom properties per theme,";
  css += kEol;
  css += "   plus fallbacks for colours the pages hard-code. */";
  css += kEol;
  for (std::size_t t = 0; t < kThemes.size(); ++t) {
    css += "html[data-theme=\"";
    css += kThemes[t].id;
    css += "\"] {";
    css += kEol;
    for (std::size_t p = 0; p < kProps.size(); ++p) {
      css += "  ";
      css += kProps[p];
      css += ": ";
      css += kValues[t][p];
      css += ";";
      css += kEol;
    }
    css += kThemes[t].light ? "  color-scheme: light;" : "  color-scheme: dark;";
    css += kEol;
    css += "}";
    css += kEol;
  }
  css += "html[data-theme] { background: var(--bg); }";
  css += kEol;
  css += "html[data-theme] body { background: var(--bg); color: var(--text); }";
  css += kEol;
  for (const Rule &r : kFallback) {
    bool first = true;
    split_outside_quotes(r.selectors, ',', [&](std::string_view sel) {
      if (!first) {
        css += ",";
        css += kEol;
      }
      first = false;
      css += "html[data-theme] ";
      css += sel;
    });
    css += " {";
    split_outside_quotes(r.declarations, ';', [&](std::string_view decl) {
      css += " ";
      css += decl;
      if (r.important) css += " !important";
      css += ";";
    });
    css += " }";
    css += kEol;
  }
  for (const PortalTheme &t : kThemes) {
    if (!t.light) continue;
    css += "html[data-theme=\"";
    css += t.id;
    css += "\"] .card,";
    css += kEol;
    css += "html[data-theme=\"";
    css += t.id;
    css += "\"] .panel { box-shadow: var(--shadow); }";
    css += kEol;
  }
  return css;
}

} // namespace

const std::array<PortalTheme, 11> &portal_theme_table() { return kThemes; }

bool is_portal_theme(std::string_view id) {
  for (const PortalTheme &t : kThemes)
    if (t.id == id) return true;
  return false;
}

std::string theme_label(std::string_view id) {
  for (const PortalTheme &t : kThemes)
    if (t.id == id) return std::string(t.label);
  return std::string(kThemes[0].label);
}

const std::string &theme_style_sheet() {
  static const std::string sheet = build_sheet();
  return sheet;
}

} // namespace vestria::portal
