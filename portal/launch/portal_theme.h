// The portal's theme layer: accepted theme ids, their labels, and the built-in style sheet.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vestria::portal {

struct PortalTheme {
  std::string_view id;
  std::string_view label;
  bool light;
};

// Eleven themes: the ten the main program offers, in its order, plus "obsidian-gold".
const std::array<PortalTheme, 11> &portal_theme_table();

inline constexpr std::string_view kDefaultTheme = "flight-white";

// Exact, case-sensitive match against the table.
bool is_portal_theme(std::string_view id);
// Label of the theme; an unknown id gets the default theme's label.
std::string theme_label(std::string_view id);

// The style sheet injected into every page (custom properties per theme, fallback rules).
const std::string &theme_style_sheet();

} // namespace vestria::portal
